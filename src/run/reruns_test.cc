#include <gtest/gtest.h>

namespace kvscorer {
namespace {

}  // namespace
}  // namespace kvscorer

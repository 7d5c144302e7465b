#include "common/pass_state.h"

#include <gtest/gtest.h>

namespace kvscorer {
namespace {

}  // namespace
}  // namespace kvscorer

// Where a writer's bytes go: a file being written, a string. A sink takes every byte that it
// is given, in order, and remembers a failure itself.
#pragma once

#include <string_view>

namespace kvscorer {

class ByteSink {
 public:
  virtual void write(std::string_view bytes) = 0;

 protected:
  ~ByteSink() = default;
};

}  // namespace kvscorer

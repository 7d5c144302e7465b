// The floor a run is measured against: in the current directory, it reads every file that
// a run reads (INPUT…, the names that kvscorer_make_league --inputs gives), whole, and writes
// four files of the sizes given the way any writer that never leaves a half-written file, and
// keeps what it renamed across a power cut, must: to a temporary file, synced, then renamed
// into place, and the directory synced after each pair. Nothing else.
//   kvscorer_floor SIZE_OF_KVSCORES.ANS SIZE_OF_KVSCORES.TXT SIZE_OF_KVPLAYER.ANS
//   SIZE_OF_KVPLAYER.TXT INPUT...
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  char buffer[16384];
  unsigned long sum = 0;
  for (int input = 5; input < argc; ++input) {
    std::FILE* in = std::fopen(argv[input], "rb");
    if (in == nullptr) continue;
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, in)) > 0) sum += buffer[count - 1];
    std::fclose(in);
  }
  const char* const kOutputs[] = {"FLOOR1.ANS", "FLOOR1.TXT", "FLOOR2.ANS", "FLOOR2.TXT"};
  for (int output = 0; output < 4; ++output) {
    std::size_t size = std::strtoul(argv[output + 1], nullptr, 10);
    const std::string temporary = std::string(kOutputs[output]) + ".tmp";
    int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0) return 1;
    for (std::size_t i = 0; i < sizeof buffer; ++i) buffer[i] = static_cast<char>('a' + i % 26);
    for (std::size_t done = 0; done < size; done += sizeof buffer) {
      if (::write(out, buffer, size - done < sizeof buffer ? size - done : sizeof buffer) < 0)
        return 1;
    }
    if (::fsync(out) != 0 || ::close(out) != 0) return 1;
    if (std::rename(temporary.c_str(), kOutputs[output]) != 0) return 1;
    if (output % 2 == 1) {
      int directory = ::open(".", O_RDONLY | O_DIRECTORY);
      if (directory < 0 || ::fsync(directory) != 0 || ::close(directory) != 0) return 1;
    }
  }
  return sum == 1 ? 1 : 0;
}

// The floor for any tool that reads a file and writes another: a plain
// copy, read in 64 KiB blocks and written in 1 MiB blocks, with nothing
// done to the bytes.
//   vx_block_copy FROM TO
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = write(fd, data, size);
    if (put <= 0) return false;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vx_block_copy FROM TO\n");
    return 1;
  }
  const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
  const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (in < 0 || out < 0) return 1;
  constexpr std::size_t kRead = 64 * 1024, kWrite = 1024 * 1024;
  std::vector<char> buffer(kWrite);
  std::size_t held = 0;
  for (;;) {
    const ssize_t got = read(in, buffer.data() + held, kRead);
    if (got < 0) return 1;
    if (got == 0) break;
    held += static_cast<std::size_t>(got);
    if (held + kRead > kWrite) {
      if (!WriteAll(out, buffer.data(), held)) return 1;
      held = 0;
    }
  }
  if (!WriteAll(out, buffer.data(), held)) return 1;
  return close(out) == 0 ? 0 : 1;
}

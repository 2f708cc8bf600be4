// tandrel-bench-floor PATH...: the least any reader of module versions must do for each
// file on one thread, open it, read its first 4 KiB and close it, and print one line per
// file as tandrel-cli version does; the floor that the CLI's time is measured against.
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    static char buffer[4096];
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const int fd = ::open(argv[i], O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            status = 2;
            continue;
        }
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
        ::close(fd);
        std::printf("%s\t%zd\n", argv[i], n);
    }
    return status;
}

/* tandrel-bench-minimal PATH...: the least a reader of PE module versions can do, on one
 * thread, with no checks beyond what keeps it inside its buffers: open, read the first 4 KiB,
 * read 4 KiB more where the version resource lies past them (and once more where its data
 * lies past that), close, and print one line a file as tandrel-cli version does. What the
 * command line's CPU time is measured against. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { block = 4096 };

static uint32_t u16(const unsigned char* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8; }
static uint32_t u32(const unsigned char* p) { return u16(p) | u16(p + 2) << 16; }

struct Window {
    unsigned char bytes[block];
    uint64_t at;
    size_t fill;
};

/* The n bytes at offset, from the head or the window, moved there when needed. */
static const unsigned char* bytesAt(int fd, const struct Window* head, struct Window* window, uint64_t offset,
                                    size_t n)
{
    if (n > block)
        return NULL;
    if (offset + n <= head->fill)
        return head->bytes + offset;
    if (offset >= window->at && offset + n <= window->at + window->fill)
        return window->bytes + (offset - window->at);
    const ssize_t got = pread(fd, window->bytes, block, (off_t)offset);
    window->at = offset;
    window->fill = got > 0 ? (size_t)got : 0;
    return window->fill >= n ? window->bytes : NULL;
}

/* The entry with id, or with any id when id is 0; its target, or 0. */
static uint32_t entryOf(int fd, const struct Window* head, struct Window* window, uint64_t tree, uint32_t dir,
                        uint32_t id)
{
    const unsigned char* d = bytesAt(fd, head, window, tree + dir, 16);
    if (!d)
        return 0;
    const uint32_t named = u16(d + 12), ids = u16(d + 14);
    for (uint32_t i = 0; i < named + ids; ++i) {
        const unsigned char* e = bytesAt(fd, head, window, tree + dir + 16 + 8 * (uint64_t)i, 8);
        if (!e)
            return 0;
        if (i >= named && (id == 0 || u32(e) == id))
            return u32(e + 4);
    }
    return 0;
}

static int version(int fd, const struct Window* head, struct Window* window, char* text, size_t size)
{
    const unsigned char* h = head->bytes;
    if (head->fill < 64 || u16(h) != 0x5A4D)
        return 0;
    const uint32_t pe = u32(h + 60);
    if ((uint64_t)pe + 24 + 2 > head->fill || u32(h + pe) != 0x4550)
        return 0;
    const uint32_t sections = u16(h + pe + 6), optionalSize = u16(h + pe + 20);
    const uint64_t optional = (uint64_t)pe + 24;
    const uint32_t magic = u16(h + optional);
    const uint64_t directories = optional + (magic == 0x20B ? 112 : 96);
    if (directories + 24 > head->fill || optionalSize < (directories - optional) + 24)
        return 0;
    const uint32_t resourceRva = u32(h + directories + 16);
    const uint64_t table = optional + optionalSize;
    uint64_t tree = 0;
    uint32_t va = 0;
    for (uint32_t i = 0; i < sections; ++i) {
        const uint64_t s = table + 40 * (uint64_t)i;
        if (s + 40 > head->fill)
            return 0;
        const uint32_t sva = u32(h + s + 12), rawSize = u32(h + s + 16), raw = u32(h + s + 20);
        if (resourceRva >= sva && resourceRva - sva < rawSize) {
            tree = raw + (uint64_t)(resourceRva - sva);
            va = sva - raw;
            break;
        }
    }
    if (tree == 0)
        return 0;
    uint32_t t = entryOf(fd, head, window, tree, 0, 16);
    if (!(t & 0x80000000u) || !((t = entryOf(fd, head, window, tree, t & 0x7FFFFFFFu, 1)) & 0x80000000u))
        return 0;
    t = entryOf(fd, head, window, tree, t & 0x7FFFFFFFu, 0);
    const unsigned char* data = t && !(t & 0x80000000u) ? bytesAt(fd, head, window, tree + t, 16) : NULL;
    if (!data)
        return 0;
    /* The fixed file information follows the block's header and its key, "VS_VERSION_INFO". */
    const unsigned char* fixed = bytesAt(fd, head, window, (uint64_t)(uint32_t)(u32(data) - va) + 40, 16);
    if (!fixed || u32(fixed) != 0xFEEF04BDu)
        return 0;
    snprintf(text, size, "%u.%u.%u.%u", u32(fixed + 8) >> 16, u32(fixed + 8) & 0xFFFF, u32(fixed + 12) >> 16,
             u32(fixed + 12) & 0xFFFF);
    return 1;
}

int main(int argc, char** argv)
{
    static struct Window head, window;
    char text[32];
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            status = 2;
            continue;
        }
        const ssize_t got = pread(fd, head.bytes, block, 0);
        head.fill = got > 0 ? (size_t)got : 0;
        window.fill = 0;
        if (!version(fd, &head, &window, text, sizeof text))
            strcpy(text, "-");
        close(fd);
        printf("%s\t%s\n", argv[i], text);
    }
    return status;
}

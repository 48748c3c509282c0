/* Preloaded into teqvis where no small file system can be mounted: every
   write() into a file under the directory named by TEQ_FULL_DISK_DIR fails
   with ENOSPC once TEQ_FULL_DISK_BYTES bytes went there, as on a full disk. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static size_t written;

static int isUnderFullDirectory(int fd)
{
    const char* directory = getenv("TEQ_FULL_DISK_DIR");
    if (!directory || !*directory) return 0;
    char link[64], target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0) return 0;
    target[length] = '\0';
    size_t prefix = strlen(directory);
    return strncmp(target, directory, prefix) == 0 && target[prefix] == '/';
}

ssize_t write(int fd, const void* bytes, size_t size)
{
    static ssize_t (*real)(int, const void*, size_t);
    if (!real) real = (ssize_t (*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (isUnderFullDirectory(fd)) {
        const char* budgetText = getenv("TEQ_FULL_DISK_BYTES");
        size_t budget = budgetText ? strtoul(budgetText, NULL, 10) : 0;
        if (written >= budget) {
            errno = ENOSPC;
            return -1;
        }
        if (size > budget - written) size = budget - written;
        written += size;
    }
    return real(fd, bytes, size);
}

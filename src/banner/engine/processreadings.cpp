#include "banner/engine/processreadings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace Orvela {
namespace {

// The engine names the thread its network service runs on in this process.
constexpr std::string_view networkThreadName = "NetworkService\n";

// Reads path whole into buffer; its text, empty when it cannot be read.
std::string_view readSmall(const char *path, char *buffer, size_t size)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const ssize_t read = ::read(fd, buffer, size);
    ::close(fd);
    return read > 0 ? std::string_view(buffer, size_t(read)) : std::string_view();
}

// The unsigned number at text's start, after blanks; -1 without one.
qint64 numberAt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i == text.size() || text[i] < '0' || text[i] > '9')
        return -1;
    qint64 value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        value = value * 10 + (text[i++] - '0');
    return value;
}

} // namespace

qint64 chargedMemoryKiB(qint64 pid)
{
    // /proc/<pid>/status can be read for a sandboxed renderer too, which
    // the engine makes undumpable (its smaps cannot).
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%lld/status", static_cast<long long>(pid));
    char buffer[4096];
    const std::string_view status = readSmall(path, buffer, sizeof buffer);
    qint64 total = 0;
    for (const std::string_view field : {"\nRssAnon:", "\nRssShmem:"}) {
        const size_t at = status.find(field);
        if (at == std::string_view::npos)
            continue;
        total += std::max<qint64>(numberAt(status.substr(at + field.size())), 0);
    }
    return total;
}

qint64 processCpuMs(qint64 pid)
{
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%lld/stat", static_cast<long long>(pid));
    char buffer[1024];
    std::string_view stat = readSmall(path, buffer, sizeof buffer);
    // The name, in parentheses, may hold anything: fields count from its end.
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string_view::npos)
        return -1;
    stat.remove_prefix(nameEnd + 1);
    // utime and stime are the 12th and 13th fields after the name.
    qint64 ticks = 0;
    for (int field = 1; field <= 13 && !stat.empty(); ++field) {
        stat.remove_prefix(std::min(stat.size(), stat.find(' ') + 1));
        if (field >= 12) {
            const qint64 value = numberAt(stat);
            if (value < 0)
                return -1;
            ticks += value;
        }
    }
    static const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    return ticksPerSecond > 0 ? ticks * 1000 / ticksPerSecond : -1;
}

qint64 threadReadBytes(int tid)
{
    char path[48];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/io", tid);
    char buffer[512];
    const std::string_view io = readSmall(path, buffer, sizeof buffer);
    constexpr std::string_view field = "rchar:";
    return io.starts_with(field) ? numberAt(io.substr(field.size())) : -1;
}

int networkServiceThread()
{
    DIR *tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return 0;
    int found = 0;
    while (const dirent *entry = ::readdir(tasks)) {
        char path[sizeof "/proc/self/task//comm" + sizeof entry->d_name];
        std::snprintf(path, sizeof path, "/proc/self/task/%s/comm", entry->d_name);
        char buffer[32];
        if (readSmall(path, buffer, sizeof buffer) == networkThreadName) {
            found = std::atoi(entry->d_name);
            break;
        }
    }
    ::closedir(tasks);
    return found;
}

} // namespace Orvela

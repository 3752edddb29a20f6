// Preloaded into the program by the engine_environment test: notes every
// change of the environment (setenv, unsetenv, putenv, clearenv) made by a
// process named $ORVELA_ENV_WATCH_PROGRAM, one line each, in
// $ORVELA_ENV_WATCH_FILE.before while the process has one thread and in
// $ORVELA_ENV_WATCH_FILE.after once it has more: another thread may then be
// reading the environment.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int threads()
{
    DIR *tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return 0;
    int count = 0;
    while (const dirent *entry = ::readdir(tasks))
        count += entry->d_name[0] != '.';
    ::closedir(tasks);
    return count;
}

void note(const char *call, const char *name, size_t length)
{
    const char *file = std::getenv("ORVELA_ENV_WATCH_FILE");
    const char *program = std::getenv("ORVELA_ENV_WATCH_PROGRAM");
    if (!file || !program || std::strcmp(program, program_invocation_short_name) != 0)
        return;
    const int saved = errno;
    char path[4096];
    std::snprintf(path, sizeof path, "%s.%s", file, threads() > 1 ? "after" : "before");
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::dprintf(fd, "%s %.*s\n", call, int(length), name ? name : "");
        ::close(fd);
    }
    errno = saved;
}

template<typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int setenv(const char *name, const char *value, int overwrite)
{
    // Setting a variable to the value it has already changes nothing a
    // reader sees: glibc replaces the entry, and neither moves nor frees the
    // table (the engine does so as it starts: see banner/enginestartup.cpp).
    const char *now = name ? std::getenv(name) : nullptr;
    if (!now || (overwrite && value && std::strcmp(now, value) != 0))
        note("setenv", name, name ? std::strlen(name) : 0);
    static const auto next = real<int (*)(const char *, const char *, int)>("setenv");
    return next(name, value, overwrite);
}

int unsetenv(const char *name)
{
    if (name && std::getenv(name))
        note("unsetenv", name, std::strlen(name));
    static const auto next = real<int (*)(const char *)>("unsetenv");
    return next(name);
}

int putenv(char *string)
{
    const char *equals = string ? std::strchr(string, '=') : nullptr;
    note("putenv", string, equals ? size_t(equals - string) : (string ? std::strlen(string) : 0));
    static const auto next = real<int (*)(char *)>("putenv");
    return next(string);
}

int clearenv()
{
    note("clearenv", nullptr, 0);
    static const auto next = real<int (*)()>("clearenv");
    return next();
}

} // extern "C"

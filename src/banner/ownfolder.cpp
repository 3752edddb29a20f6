#include "banner/ownfolder.h"

#include <QByteArrayList>
#include <QFile>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Orvela {
namespace {

constexpr char prefix[] = "orvela-";
constexpr char noteName[] = "owner";
// Deeper than anything the engine makes; the bound of the recursion.
constexpr int deepest = 32;

// A process's start time in clock ticks after boot (field 22 of its stat
// line); empty where it does not run or cannot be read.
QByteArray startTime(const QByteArray &pid)
{
    QFile stat(QFile::decodeName("/proc/" + pid + "/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The fields after the name, which may hold spaces and parentheses.
    const QByteArrayList fields = line.sliced(line.lastIndexOf(')') + 1).simplified().split(' ');
    return fields.size() > 19 ? fields.at(19) : QByteArray();
}

QByteArray thisProcess()
{
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    const QByteArray start = startTime(pid);
    return start.isEmpty() ? QByteArray() : pid + ' ' + start + '\n';
}

// Whether the folder open as fd was made by a process that no longer runs.
bool ownerGone(int fd)
{
    const int note = ::openat(fd, noteName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (note < 0)
        return false; // being made, or not the program's
    char text[64] = {};
    const ssize_t size = ::read(note, text, sizeof text - 1);
    ::close(note);
    const QByteArrayList fields = QByteArray(text, qMax<ssize_t>(size, 0)).simplified().split(' ');
    if (fields.size() != 2 || fields.at(0).toLongLong() <= 0)
        return false;
    return startTime(fields.at(0)) != fields.at(1);
}

bool isStale(int parent, const char *name)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool stale = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
                       && (st.st_mode & 077) == 0 && ownerGone(fd);
    ::close(fd);
    return stale;
}

QByteArrayList entries(DIR *dir)
{
    QByteArrayList names;
    while (const dirent *entry = ::readdir(dir))
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            names.append(entry->d_name);
    return names;
}

// name in the folder open as parent: a file or link unlinked, a folder
// emptied first, through handles opened without following a link.
void removeTree(int parent, const char *name, int depth)
{
    if (::unlinkat(parent, name, 0) == 0 || depth > deepest)
        return;
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    for (const QByteArray &entry : entries(dir))
        removeTree(fd, entry.constData(), depth + 1);
    ::closedir(dir);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

} // namespace

QString temporaryFolder()
{
    const QByteArray given = qgetenv("TMPDIR");
    struct stat st {};
    if (given.startsWith('/') && ::stat(given.constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && ::access(given.constData(), W_OK | X_OK) == 0)
        return QFile::decodeName(given);
    return u"/tmp"_s;
}

QString newOwnFolderPath()
{
    constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = QLatin1StringView(prefix);
    for (int i = 0; i < 16; ++i)
        name += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    return temporaryFolder() + u'/' + name;
}

bool makeOwnFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (path.isEmpty() || ::mkdir(name.constData(), 0700) != 0)
        return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int note = fd < 0 ? -1
                            : ::openat(fd, noteName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                       0600);
    if (note >= 0) {
        const QByteArray text = thisProcess();
        if (::write(note, text.constData(), size_t(text.size())) < 0)
            ::unlinkat(fd, noteName, 0);
        ::close(note);
    }
    if (fd >= 0)
        ::close(fd);
    return true;
}

void removeOwnFolder(const QString &path)
{
    if (!path.isEmpty())
        removeTree(AT_FDCWD, QFile::encodeName(path).constData(), 0);
}

void removeStaleOwnFolders()
{
    // Without the process table nothing can be told to be gone.
    if (thisProcess().isEmpty())
        return;
    const int fd = ::open(QFile::encodeName(temporaryFolder()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    for (const QByteArray &name : entries(dir))
        if (name.startsWith(prefix) && isStale(fd, name.constData()))
            removeTree(fd, name.constData(), 0);
    ::closedir(dir);
}

} // namespace Orvela

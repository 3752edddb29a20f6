#include "banner/engine/privatefolder.h"

#include "banner/engine/engineworkarounds.h"
#include "banner/ownfolder.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace Orvela {
namespace {

// The folder to remove at exit, while one is made.
QString &folderToRemoveAtExit()
{
    static QString path;
    return path;
}

void removeFolderAtExit()
{
    if (!folderToRemoveAtExit().isEmpty())
        removeOwnFolder(folderToRemoveAtExit());
}

} // namespace

PrivateFolder::PrivateFolder(const QString &path)
    : m_path(path)
{
    // Those a program killed before its end left behind; the engine's start
    // costs far more than looking.
    removeStaleOwnFolders();
    if (!makeOwnFolder(m_path))
        return;
    m_valid = true;
    QDir(m_path).mkdir(u"home"_s);
    folderToRemoveAtExit() = m_path;
    static const bool registered = (runAtExit(removeFolderAtExit), true);
    Q_UNUSED(registered);
}

PrivateFolder::~PrivateFolder()
{
    if (!m_valid)
        return;
    removeOwnFolder(m_path);
    folderToRemoveAtExit().clear();
}

QString PrivateFolder::filePath(const QString &name) const
{
    return QDir(m_path).filePath(name);
}

} // namespace Orvela

#include "banner/engine/privatefolder.h"

#include "banner/engine/engineworkarounds.h"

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
        QDir(folderToRemoveAtExit()).removeRecursively();
}

} // namespace

PrivateFolder::PrivateFolder(const QString &path)
    : m_path(path)
{
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (m_path.isEmpty() || !QDir().mkdir(m_path, ownerOnly))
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
    QDir(m_path).removeRecursively();
    folderToRemoveAtExit().clear();
}

QString PrivateFolder::filePath(const QString &name) const
{
    return QDir(m_path).filePath(name);
}

} // namespace Orvela

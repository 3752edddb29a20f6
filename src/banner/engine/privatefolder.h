#pragma once

#include <QString>

namespace Orvela {

// The engine's private folder, for what it cannot help writing (the folders
// of an off-the-record profile, a download's body before it is refused, the
// certificate store NSS makes in HOME, which points into it): made here
// (those of programs gone removed first, see ownfolder.h),
// readable by this user only, and removed with this object, or at exit where
// the program ends by exit(). Not made where path is empty or exists.
class PrivateFolder
{
public:
    explicit PrivateFolder(const QString &path);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    bool isValid() const { return m_valid; }
    // name inside the folder.
    QString filePath(const QString &name) const;

private:
    QString m_path;
    bool m_valid = false;
};

} // namespace Orvela

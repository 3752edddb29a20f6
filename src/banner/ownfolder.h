#pragma once

#include <QString>

namespace Orvela {

// The folders of the program's own in the temporary folder
// (orvela-<16 random characters>): readable by this user only, each with a
// note of the process that made it (its number and start time), so that a
// later start can tell a folder whose process is gone from one in use.

// TMPDIR where it names a folder this user can write in, else /tmp: never
// a relative name, which would put the folder in the working folder.
QString temporaryFolder();

// A name in the temporary folder no other process can name in advance.
QString newOwnFolderPath();

// Makes path with the note of this process in it; false where it exists
// or cannot be made.
bool makeOwnFolder(const QString &path);

// Removes path and everything in it, following no symbolic link.
void removeOwnFolder(const QString &path);

// Removes the folders of the program's own in the temporary folder whose
// process is gone: only real folders (no symbolic link) of this user,
// readable by no one else, with a note of a process that no longer runs (a
// number taken again by another process does not count, its start time
// differs). A few system calls unless many are left.
void removeStaleOwnFolders();

} // namespace Orvela

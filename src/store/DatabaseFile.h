#pragma once

#include <QString>

namespace store { class Database; }

// The embedded database file: where it lives by default and its upkeep at start-up.
namespace store::databasefile {

QString fileName(); // "Velmora.sv"

// <programDir>/DataBase/Velmora.sv, or the same below `userDataDir` when the program's
// folder cannot be written (an installation under a system folder).
QString defaultPath(const QString &programDir, const QString &userDataDir);

// A path of the form "\\server\share\..." or "//server/share/...".
bool isNetworkPath(const QString &path);

// The file lies on a network file system (NFS, SMB/CIFS), where SQLite's locking is
// unreliable with several writers.
bool isOnNetworkFileSystem(const QString &path);

// A SQLite file shorter than the pages its header counts: cut off by a copy that did not
// finish or a disk that filled up. SQLite itself would open it and fail only on reading
// a missing page, perhaps in the middle of a business event. Not said of a file whose
// write-ahead log beside it holds frames (the later pages may be there), nor of a file
// whose header does not count its pages.
bool isTruncated(const QString &path);

enum class Compaction { Compacted, NothingToReclaim, Skipped, Failed };

// Reclaims the free pages of the open SQLite file of a local disk, when more than a
// quarter of its pages are free. The file is rebuilt in place under SQLite's own
// journal, so a crash or a failure leaves the old file intact, and a file in use by
// another copy of the program is simply left alone. A file on a network path or a
// network file system, and a server's database, are skipped.
Compaction compact(Database &db);

} // namespace store::databasefile

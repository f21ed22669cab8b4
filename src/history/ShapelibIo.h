#pragma once
// shapelib's dBASE handles bound to one exact path. shapelib derives file names from a base
// name (it would look for "lt.dbf" and a ".cpg" beside it); the hooks here open the path we
// name and nothing else, and its flush reaches the disk (fsync), not just the C library.

#include <QString>

#include <shapefil.h>

namespace kavri::shp {

DBFHandle open(const QString &path, bool writable);
DBFHandle create(const QString &path, unsigned char languageDriver);
// Writes the pending record and the header's record count, then flushes to the disk.
// Returns false (and leaves the reason for lastError()) when any step failed.
bool sync(DBFHandle handle);
void close(DBFHandle handle);
QString lastError();

} // namespace kavri::shp

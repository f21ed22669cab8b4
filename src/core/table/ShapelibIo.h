// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// shapelib's dBASE handles bound to one exact path. shapelib derives file names from a base
// name (it would look for "lt.dbf" and a ".cpg" beside it); the hooks here open the path we
// name and nothing else, and its flush reaches the disk (fsync), not just the C library.
//
// shapelib does not report most failed file operations: it goes on after a failed seek or
// read and would write a buffer it never filled. The hooks keep the first failure since the
// handle was opened (or the last clearError()) and refuse every write after it, so a caller
// checks failed() after each shapelib call and finds the file holding nothing but what was
// written before the failure.

#include <QString>

#include <shapefil.h>

namespace kavri::shp {

DBFHandle open(const QString &path, bool writable);
DBFHandle create(const QString &path, unsigned char languageDriver);
// Writes the pending record and the header's record count, then flushes to the disk.
// Returns false when any step since the last clearError() failed.
bool sync(DBFHandle handle);
// Closes without writing anything more: what was to be written was written by sync().
void close(DBFHandle handle);

bool failed();
void clearError();
QString lastError(); // the first failure, in plain words with the system's own text

} // namespace kavri::shp

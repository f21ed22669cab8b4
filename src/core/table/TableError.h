// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The errors of the table layer.

#include <QString>

#include <stdexcept>

namespace kavri {

// Any failure of the table layer. what() is UTF-8; message() the same as a QString.
class TableError : public std::runtime_error {
public:
    explicit TableError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};
// The file could not be opened: missing, unreadable, damaged, or held by another program.
class TableOpenError : public TableError {
public:
    using TableError::TableError;
};
// A table whose header's count disagrees with its size in a way no interrupted write of
// this program explains (another program wrote it, or the disk): refused, left untouched.
// uncounted() tells how many complete records lie past the count.
class DamagedTableError : public TableOpenError {
public:
    DamagedTableError(const QString &message, int uncounted)
        : TableOpenError(message), m_uncounted(uncounted) {}
    int uncounted() const { return m_uncounted; }

private:
    int m_uncounted;
};
// A strict read of a blank field, or of any field on an empty table.
class ConversionError : public TableError {
public:
    using TableError::TableError;
};
// Post while the cursor is only browsing.
class NotEditingError : public TableError {
public:
    using TableError::TableError;
};
// A write that failed; the file has been put back to what it was before the write.
class WriteError : public TableError {
public:
    using TableError::TableError;
};
// A new table was not put in place: another program made one under its name meanwhile.
class TableExistsError : public WriteError {
public:
    using WriteError::WriteError;
};
// A text holding a character that Big5 cannot store; nothing was written.
class EncodingError : public TableError {
public:
    using TableError::TableError;
};

} // namespace kavri

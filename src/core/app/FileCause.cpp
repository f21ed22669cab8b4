// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/FileCause.h"

#include <cerrno>
#include <cstring>

namespace kavri {

// Turns an errno value into a short cause by a plain switch, with no state and without reading
// errno itself, so the caller must pass the value it saved. Codes that mean the same to a user
// share one text, as EACCES and EPERM do.
QString fileCause(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("磁碟已滿");
    case EDQUOT:
        return QStringLiteral("磁碟配額已用完");
    case EFBIG:
        return QStringLiteral("檔案超過系統允許的大小");
    case EACCES:
    case EPERM:
        return QStringLiteral("沒有權限");
    case ENOENT:
        return QStringLiteral("找不到這個檔案或資料夾");
    case ENOTDIR:
        return QStringLiteral("路徑中有一段不是資料夾");
    case EISDIR:
        return QStringLiteral("這是資料夾，不是檔案");
    case EROFS:
        return QStringLiteral("檔案系統是唯讀的");
    case EIO:
        return QStringLiteral("磁碟讀寫錯誤");
    case ELOOP:
        return QStringLiteral("符號連結太多層或繞成了圈");
    case ENAMETOOLONG:
        return QStringLiteral("檔名太長");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("同時開啟的檔案太多");
    case ENOMEM:
        return QStringLiteral("記憶體不足");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("檔案正在使用中");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("裝置不存在");
    case EEXIST:
        return QStringLiteral("檔案已經存在");
    case EXDEV:
        return QStringLiteral("不在同一個檔案系統上");
    case ESTALE:
        return QStringLiteral("網路上的檔案已經失效");
    case EINVAL:
    case EOPNOTSUPP:
        return QStringLiteral("檔案系統不支援這個操作");
    // No error code was recorded although the operation fell short; strerror would describe 0 as a
    // success, which makes no sense as a cause.
    case 0:
        return QStringLiteral("讀寫沒有完成");
    default:
        // The system's own text names the rarer causes better than any guess would.
        return QStringLiteral("系統錯誤 %1（%2）")
            .arg(error)
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace kavri

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "filelimits.h"

#include <QString>

namespace ConfigEdit {

// Why a file of size bytes is not read: "file is 2.5 MiB, larger than the
// 1 MiB Lumora reads". The size is rounded up to a tenth of a mebibyte, so
// that a file just over the limit never reads as the limit itself; a whole
// number shows without ".0".
QString fileTooLarge(qint64 size, Lumora::FileLimit limit);

} // namespace ConfigEdit

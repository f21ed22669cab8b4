// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The draw table as the commands open it, where code written against this name finds it.

#include "core/app/commands/CommandTable.h"

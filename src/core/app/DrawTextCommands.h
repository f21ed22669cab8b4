// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands' exit codes and runner, where code written against this name finds them.

#include "core/app/commands/CommandRunner.h"

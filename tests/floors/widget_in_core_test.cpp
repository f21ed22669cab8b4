// SPDX-License-Identifier: GPL-3.0-or-later
// Built the way a test under tests/core is, and never meant to build: kavri_core_test_support
// brings no widget library, so the header below is not found (see tests/CMakeLists.txt).

#include <QWidget>

#include <QtTest>

int main() {
    QWidget window;
    return 0;
}

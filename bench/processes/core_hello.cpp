// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick of a command's start: a QCoreApplication program that prints one line, built
// as Kavri is. Kavri --version is held to within 1.5 times it (bm_processes.cpp).

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    std::puts("Kavri");
    return 0;
}

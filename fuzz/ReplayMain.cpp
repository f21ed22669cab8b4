// SPDX-License-Identifier: GPL-3.0-or-later
// A fuzz target without libFuzzer: runs LLVMFuzzerTestOneInput once on every file named,
// and on every file of every folder named (in name order). A broken expectation aborts as
// it does under the fuzzer; a folder without a single input fails too, so that a corpus
// that went missing is not taken for one that passed.
//   fuzz_<name> FILE|FOLDER...

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

bool runOne(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    std::fprintf(stderr, "%s\n", qPrintable(path));
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE|FOLDER...\n", argv[0]);
        return 64;
    }
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const QFileInfo info(arg);
        if (!info.isDir()) {
            if (!runOne(arg))
                return 1;
            ++inputs;
            continue;
        }
        const QStringList names = QDir(arg).entryList(QDir::Files, QDir::Name);
        if (names.isEmpty()) {
            std::fprintf(stderr, "no input in %s\n", qPrintable(arg));
            return 1;
        }
        for (const QString &name : names) {
            if (!runOne(QDir(arg).filePath(name)))
                return 1;
            ++inputs;
        }
    }
    std::printf("%d inputs passed\n", inputs);
    return 0;
}

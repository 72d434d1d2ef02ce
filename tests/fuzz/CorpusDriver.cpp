// Feeds every file of a target's corpus to it, as the fuzzer found them worth keeping:
// each input that once broke a reader stays a test.
#include "FuzzTargets.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_corpus TARGET CORPUS_FOLDER\n");
        return 2;
    }
    const fuzzing::Target *target = fuzzing::target(argv[1]);
    const QDir corpus(QString::fromLocal8Bit(argv[2]));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    if (!target || files.isEmpty()) {
        std::fprintf(stderr, "no target %s or no corpus in %s\n", argv[1], argv[2]);
        return 2;
    }
    for (const QString &name : files) {
        QFile file(corpus.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        target->run(file.readAll());
    }
    std::printf("%s: %lld inputs\n", argv[1], qlonglong(files.size()));
    return 0;
}

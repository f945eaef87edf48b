// Replays the fuzz corpus through the same entry the fuzzer uses, so the
// ordinary build checks every seed; "--dict FILE" writes the fuzzer's
// dictionary from the record tables.
#include "records_fuzz_entry.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    if (args.size() == 2 && args.first() == QLatin1String("--dict")) {
        QFile out(args.at(1));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 2;
        QTextStream stream(&out);
        for (const char *token : {"{", "}", "[", "]", ":", ",", "null", "true", "false", "0", "-1", "1.5",
                                  "9223372036854775807", "9223372036854775808", "1e300"})
            stream << "\"" << QString::fromLatin1(token) << "\"\n";
        for (const QString &key : fuzzDictionaryKeys())
            stream << "\"\\\"" << key << "\\\"\"\n";
        return 0;
    }

    int replayed = 0;
    for (const QString &path : args) {
        QStringList files;
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.append(it.next());
        } else {
            files.append(path);
        }
        for (const QString &file : files) {
            QFile input(file);
            if (!input.open(QIODevice::ReadOnly)) {
                QTextStream(stderr) << "cannot read " << file << "\n";
                return 1;
            }
            const QByteArray data = input.readAll();
            fuzzRecords(reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size()));
            ++replayed;
        }
    }
    QTextStream(stdout) << "replayed " << replayed << " inputs\n";
    return replayed > 0 ? 0 : 1;
}

// Replays a fuzz corpus through the same entry the fuzzer uses, so that the
// ordinary build checks every seed; "--dict FILE" writes the fuzzer's
// dictionary from the target's tokens.
#include "fuzz_entry.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QTextStream>

namespace {

// One libFuzzer dictionary line: the token quoted, with quotes, backslashes
// and bytes outside printable ASCII escaped.
QByteArray dictionaryLine(const QString &token)
{
    QByteArray line = "\"";
    for (const char c : token.toUtf8()) {
        const auto byte = uchar(c);
        if (c == '"' || c == '\\')
            line += '\\' + QByteArray(1, c);
        else if (byte < 0x20 || byte > 0x7e)
            line += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
        else
            line += c;
    }
    return line + "\"\n";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);

    if (args.size() == 2 && args.first() == QLatin1String("--dict")) {
        QFile out(args.at(1));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 2;
        for (const QString &token : fuzzDictionary())
            out.write(dictionaryLine(token));
        return 0;
    }

    int replayed = 0;
    for (const QString &path : args) {
        QStringList files;
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.append(it.next());
            files.sort();
        } else {
            files.append(path);
        }
        for (const QString &file : std::as_const(files)) {
            QFile input(file);
            if (!input.open(QIODevice::ReadOnly)) {
                QTextStream(stderr) << "cannot read " << file << "\n";
                return 1;
            }
            const QByteArray data = input.readAll();
            QTextStream(stdout) << QFileInfo(file).fileName() << "\n";
            fuzzOneInput(reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size()));
            ++replayed;
        }
    }
    QTextStream(stdout) << "replayed " << replayed << " inputs\n";
    return replayed > 0 ? 0 : 1;
}

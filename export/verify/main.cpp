// ruvo-verify BUNDLE [--key HEX]: checks an export bundle's signature and every file's
// hash; exits 0 only when all hold.
#include "bundle.h"

#include <QCoreApplication>
#include <QTextStream>

// Checks one export bundle from the command line and prints the verdict's report line by line. An
// optional --key pins the exporter's public key. A missing or unreadable key, or anything other
// than exactly one folder argument, exits with 2 before any check; exit 0 means every check held
// and 1 that one failed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QByteArray pinned;
    const int k = args.indexOf(QStringLiteral("--key"));
    if (k >= 0) {
        if (k + 1 >= args.size()) {
            err << "--key needs the key's 64 hex digits\n";
            return 2;
        }
        pinned = bundle::publicKeyFromText(args.at(k + 1).toLatin1());
        if (pinned.isEmpty()) {
            err << "--key: not a key (64 hex digits)\n";
            return 2;
        }
        // The value is removed first so index k still points at --key.
        args.removeAt(k + 1);
        args.removeAt(k);
    }
    if (args.size() != 1 || args.first().startsWith('-')) {
        err << "usage: ruvo-verify BUNDLE_FOLDER [--key HEX]\n"
               "  checks manifest.sig over manifest.json and every listed file's size and SHA-256;\n"
               "  --key pins the exporter's public key (otherwise the bundle's public.key is used)\n";
        return 2;
    }
    const bundle::Verdict v = bundle::verify(args.first(), pinned);
    for (const QString &line : bundle::report(v))
        out << line << '\n';
    return v.allGood() ? 0 : 1;
}

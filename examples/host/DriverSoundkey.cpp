// kalmora-host soundkey [names...]: the phonetic key of each name through soundkey32.so.
#include "HostCommands.h"
#include "HostLibrary.h"

#include "Cp1252.h"
#include "soundkey32.h"

#include <QByteArray>

#include <cstring>

namespace host {
namespace {

// Used when no names are given. Several entries differ only in case, accents or a final letter, so
// their keys can be compared line by line.
const QStringList defaultNames = {
    QStringLiteral("Dupont"),       QStringLiteral("DUPOND"),
    QStringLiteral("François"),     QStringLiteral("FRANÇOIS"),
    QStringLiteral("Saint-Martin"), QStringLiteral("de la Fontaine"),
    QStringLiteral("Lefèvre"),      QStringLiteral("Lefebvre"),
    QStringLiteral("Müller"),       QStringLiteral("Mme Bérénice Gauthier"),
};

int run(const QStringList& args) {
    QStringList names = args;
    QString exclusions;
    // The option counts only in first place and with a value after it: "--exclusions X Dupont"
    // leaves just Dupont. Alone, the word is handled as a name. With a value but no names, the
    // default list is used.
    if (names.size() >= 2 && names.first() == QLatin1String("--exclusions")) {
        exclusions = names.at(1);
        names = names.mid(2);
    }
    if (names.isEmpty())
        names = defaultNames;
    HostLibrary lib(QStringLiteral("soundkey32"));
    auto soundkey = lib.function<soundkey_function>("soundkey");
    const QByteArray excl = rtl::toCp1252(exclusions);
    int status = ExitOk;
    for (const QString& name : names) {
        bool representable = true;
        const QByteArray bytes = rtl::toCp1252(name, &representable);
        // The memcpy below relies on this length check. A refused name is printed with its reason
        // and makes the exit status a failure, but the names after it are still processed.
        if (!representable || bytes.size() > SOUNDKEY32_MAX_INPUT) {
            out(QStringLiteral("%1 -> (non calculée : %2)")
                    .arg(name, representable ? QStringLiteral("trop longue")
                                             : QStringLiteral("hors Windows-1252")));
            status = ExitFailed;
            continue;
        }
        // Fresh zeroed buffers for each name: the zeros after the copied bytes end the string, and
        // nothing remains from the previous name.
        char input[SOUNDKEY32_BUFFER_SIZE] = {};
        char output[SOUNDKEY32_BUFFER_SIZE] = {};
        std::memcpy(input, bytes.constData(), size_t(bytes.size()));
        const int32_t result = soundkey(input, output, excl.constData(), SOUNDKEY32_GUARD);
        // A negative result means there is no key to read, so an empty one is printed with the
        // number in brackets.
        const QString key =
            result >= 0 ? rtl::fromCp1252(static_cast<const char*>(output)) : QString();
        out(QStringLiteral("%1 -> %2 (%3)").arg(name, key).arg(result));
    }
    return status;
}

const HostCommandRegistrar registrar(HostCommand{
    QStringLiteral("soundkey"), QStringLiteral("[--exclusions \"MME ;M ;\"] [noms...]"),
    QStringLiteral("clés phonétiques des noms (soundkey32)"), false, run});

} // namespace
} // namespace host

// Shared by the script tests, the benchmark and the host's demo: the burial authorisation with
// two scripts, the age at burial printed by a script field and a script object that hides the
// holder's block when the grave has no holder.
#pragma once

#include "reportgen_output_Support.h"

namespace reportgen::sample {

inline const char* AgeAtBurialScript() {
    return "var naissance, inhumation: Double;\n"
           "    age: Integer;\n"
           "begin\n"
           "   naissance := GetValueDate('DateNaissance');\n"
           "   inhumation := GetValueDate('DateInhumation');\n"
           "   age := YearOf(inhumation) - YearOf(naissance);\n"
           "   if AddYear(naissance, age) > inhumation then\n"
           "      age := age - 1;\n"
           "   WriteText(IntToStr(age) + ' ans');\n"
           "end.";
}

inline QByteArray ScriptFieldText(const QString& before, int id, const QString& after = QString()) {
    const QString name = QStringLiteral("Script-%1").arg(id, 3, 10, QLatin1Char('0'));
    return FieldText(before, QChar(0xA4), QLatin1Char('[') + name + QLatin1Char(']'), name, after);
}

inline void BuildScriptedBurialReport(TDocument& doc) {
    BuildBurialReport(doc);
    AddObjet(doc, okText, 1, 0, QStringLiteral("Titulaire"), 0, 2.6, 12, 0.6,
             FieldText(QStringLiteral("Titulaire de la concession : "), u'@',
                       QStringLiteral("[Titulaire]"), QStringLiteral("[Titulaire]@#@")));
    TObjet* age = AddObjet(doc, okText, 1, 0, QStringLiteral("AgeDefunt"), 0, 3.4, 12, 0.6,
                           ScriptFieldText(QStringLiteral("Âge au jour de l'inhumation : "), 1));
    age->AddScript(1, QString::fromUtf8(AgeAtBurialScript()), QString());
    TObjet* hider = AddObjet(doc, okScript, 1, 0, QStringLiteral("MasqueTitulaire"), 12.5, 2.6,
                             1, 0.5, QByteArray());
    hider->AddScript(0,
                     QStringLiteral("begin\n   if Trim(GetValueStr('Titulaire')) = '' then\n"
                                    "      HideObject('Titulaire');\nend."),
                     QString());
}

// The host data: the burial's fields with the dates as dates, the holder (empty for none).
inline QString ScriptedBurialData(const QString& listPath, const QString& holder) {
    QString data = BurialData(listPath);
    data.replace(QStringLiteral("([[DateInhumation@#@C@#@14/03/2024]])"),
                 QStringLiteral("([[DateInhumation@#@D@#@14/03/2024]])"
                                "([[DateNaissance@#@D@#@02/05/1931]])"));
    return data + QStringLiteral("([[Titulaire@#@C@#@") + holder + QStringLiteral("]])");
}

} // namespace reportgen::sample

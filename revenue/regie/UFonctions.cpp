#include "UFonctions.h"

#include "AdoKinds.h"
#include "Dialogs.h"
#include "UDialog.h"

#include <cmath>

namespace regie {

bool Ask(const QString& text, const QString& title) {
    commun::TFDialog dialog;
    return dialog.Execute(0, title, text) == 6;
}

void ShowError(const QString& text, const QString& title) {
    commun::TFDialog dialog;
    dialog.Execute(2, title, text);
}

void ShowInfo(const QString& text, const QString& title) {
    commun::TFDialog dialog;
    dialog.Execute(2, title, text);
}

bool AskInteger(const QString& caption, const QString& prompt, int& value) {
    QString typed = QString::number(value);
    for (;;) {
        if (!dialogs::InputQuery(caption, prompt, typed))
            return false;
        bool ok = false;
        const int n = typed.trimmed().toInt(&ok);
        if (ok) {
            value = n;
            return true;
        }
        ShowError(QStringLiteral("\r\n\r\nLa valeur entrée doit être numérique !"));
    }
}

QString FormatYyyymmdd(const QString& stored, const QString& format) {
    const QDate d = FromYyyymmdd(stored);
    return d.isValid() ? d.toString(format) : QString();
}

QString Yyyymmdd(const QDate& date) { return date.isValid() ? date.toString("yyyyMMdd") : QString(); }

QDate FromYyyymmdd(const QString& stored) {
    return QDate::fromString(stored.trimmed().left(8), QStringLiteral("yyyyMMdd"));
}

Cents CentsFromVariant(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Cents(std::llround(value.toDouble() * 100.0));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong() * 100;
    default:
        break;
    }
    // A decimal text: read digit by digit so that no binary fraction creeps in.
    QString t = value.toString().trimmed().replace(u',', u'.');
    bool negative = false;
    if (t.startsWith(u'-')) {
        negative = true;
        t.remove(0, 1);
    }
    const int dot = int(t.indexOf(u'.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    bool ok = true;
    Cents c = whole.isEmpty() ? 0 : whole.toLongLong(&ok) * 100;
    if (!ok)
        return Cents(std::llround(value.toDouble() * 100.0));
    const int third = frac.size() > 2 ? frac[2].digitValue() : 0;
    frac = (frac + "00").left(2);
    c += frac.toLongLong();
    if (third >= 5)
        ++c;
    return negative ? -c : c;
}

QVariant CentsToVariant(Cents cents) { return QVariant(double(cents) / 100.0); }

QString CentsText(Cents cents, QChar separator) {
    const Cents a = cents < 0 ? -cents : cents;
    return QString(cents < 0 ? "-" : "") + QString::number(a / 100) + separator +
           QString::number(a % 100).rightJustified(2, u'0');
}

int CountFromText(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace regie

namespace regie {

QString NumberToSqlText(const QString& expression, int typeBase) {
    switch (typeBase) {
    case ado::tbAccess:
    case ado::tbSQLServer:
        return "STR(" + expression + ")";
    case ado::tbOracle:
    case ado::tbDB2_400:
        return "TO_CHAR(" + expression + ")";
    case ado::tbMySql:
        // MySQL and MariaDB cast only to CHAR, not VARCHAR.
        return "CAST(" + expression + " AS CHAR)";
    default:
        return "CAST(" + expression + " AS VARCHAR(20))";
    }
}

QString MonthText(int month, bool asName) {
    static const char* names[12] = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                                    "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
    if (month < 1 || month > 12)
        return {};
    return asName ? QString::fromUtf8(names[month - 1]) : QString::number(month).rightJustified(2, u'0');
}

} // namespace regie

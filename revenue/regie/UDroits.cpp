/*
 * Finds the user's rights in two steps: the user's row gives a list of module=group pairs, and the
 * group found for Module selects the rows that fill Rights. User has to be set before Load, and
 * HasRight answers from what the last Load kept.
 */
#include "UDroits.h"

#include "UClasses.h"
#include "UFonctions.h"
#include "URequete.h"

namespace regie {

TDroits* Droits = nullptr;

bool Granted(int number) { return !Droits || Droits->HasRight(number); }

bool TDroits::Load() {
    Rights.clear();
    Group.clear();
    QString pairs;
    {
        database::TRequete q(Connexion());
        q.SetSql("Select DR_UT from UTILIS where N_UT = :pN_UT");
        q.SetParam("pN_UT", User);
        if (q.Execute() && !q.Eof())
            pairs = q.FieldValue("DR_UT").toString().trimmed();
    }
    const QStringList list = pairs.split(u',', Qt::SkipEmptyParts);
    if (list.isEmpty()) {
        ShowError("\r\n\r\nL'utilisateur \"" + User +
                  "\" n'a pas été trouvé. Pensez à respecter les majuscules/minuscules.");
        return false;
    }
    // With "REG=A,XYZ=B" the group is "A"; a later pair for the same module replaces an earlier
    // one.
    for (const QString& pair : list) {
        const int eq = int(pair.indexOf(u'='));
        if (eq > 0 && pair.left(eq).trimmed() == Module)
            Group = pair.mid(eq + 1).trimmed();
    }
    if (Group.isEmpty()) {
        ShowError("\r\n\r\nLe groupe de l'utilisateur \"" + User + "\"\r\nn'a pas été trouvé.");
        return false;
    }
    database::TRequete q(Connexion());
    q.SetSql("Select EL_GR from GROUPES where GR_GR = :pGR_GR");
    q.SetParam("pGR_GR", Module + "_" + Group);
    // The first four characters are dropped so that the remainder can match the four-digit text
    // HasRight builds.
    if (q.Execute())
        for (; !q.Eof(); q.Next())
            Rights << q.FieldValue("EL_GR").toString().trimmed().mid(4);
    return true;
}

// Right 211 is looked up as "0211".
bool TDroits::HasRight(int number) const {
    return Rights.contains(QString::number(number).rightJustified(4, u'0'));
}

} // namespace regie

/*
 * Turns a query held in a TReqStruct into INI text stored as code page 1252 bytes, and such bytes
 * back into a query. Writing gives the fields ids by position, and the order and condition
 * sections refer to fields by these ids. Reading follows the same dependency: options, conversion
 * of the old format if needed, fields, orders, conditions, then the chart, since an id can be
 * resolved only once its field exists. The two chart functions work on the stored bytes and need
 * no query.
 */
#include "UReqText.h"

#include "Cp1252.h"
#include "IniFiles.h"
#include "StringList.h"

#include <QMap>

namespace querydesk {

namespace {

const QString kIniName = QStringLiteral(":/querydesk/query.ini");

std::unique_ptr<rtl::TMemIniFile> iniOf(const QByteArray& bytes) {
    auto ini = std::make_unique<rtl::TMemIniFile>(kIniName);
    rtl::TStringList lines;
    lines.SetText(rtl::fromCp1252(bytes));
    ini->SetStrings(lines);
    return ini;
}

QByteArray bytesOf(const rtl::TMemIniFile& ini) {
    return rtl::toCp1252(ini.ToText());
}

// Cuts at the first '=' only, so the value may hold more of them. A field line is cut twice for
// that reason: "0002=NOM=props" gives "0002" and "NOM=props", then "NOM" and "props". A line
// without '=' is all key with an empty value.
std::pair<QString, QString> splitLine(const QString& line) {
    const int eq = line.indexOf('=');
    return eq < 0 ? std::pair{line, QString()} : std::pair{line.left(eq), line.mid(eq + 1)};
}

QString boolText(bool b) {
    return b ? "-1" : "0";
}

// Takes any non-zero integer as true. On a text that is no integer, an empty one included, it
// answers false and leaves out untouched.
bool readBool(const QString& text, bool& out) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        out = v != 0;
    return ok;
}

// Pads to four digits: 7 gives "0007", while 12345 keeps its five digits.
QString idOf(int i) {
    return QString::number(i).rightJustified(4, '0');
}

QString labelOf(const TReqStruct& q, const TReqChampInfo& f, const QString& name) {
    return f.Source ? q.Resolve(f).Label : name;
}

} // namespace

QByteArray WriteQueryText(TReqStruct& query, const TQueryText& text) {
    rtl::TMemIniFile ini(kIniName);
    const QString general = QString::fromUtf8("Général");
    ini.WriteString(general, "FormatVer", "1");
    ini.WriteInteger(general, "ImpMode", text.Options.ImpMode);
    ini.WriteString(general, "Distinct", text.Options.Distinct ? "1" : "0");
    ini.WriteInteger(general, "MaxResult", text.Options.MaxResult);
    // Saving renumbers the fields of the query itself. This must come first, as the field keys,
    // both orders and the condition section names below use these ids.
    for (size_t i = 0; i < query.Fields.size(); ++i)
        query.Fields[i]->Id = idOf(int(i));
    for (const auto& f : query.Fields) {
        const TCommObj obj = query.Resolve(*f);
        // The order is fixed by ReadQueryText, which picks the parts by position: 0 shown, 1 type
        // letter, 3 sort, 4 operation, 5 break. Part 2, the format, is not read back there.
        const QStringList props = {boolText(f->Shown), obj.TypeLetter, QString::number(obj.Format),
                                   f->Sort, f->Operation, boolText(f->Break)};
        ini.WriteString("Champs", f->Id, obj.Name + '=' + props.join(kFieldSep));
    }
    auto order = [](const std::vector<TReqChampInfo*>& fields) {
        rtl::TStringList ids;
        for (const TReqChampInfo* f : fields)
            ids.Add(f->Id);
        return ids.CommaText();
    };
    if (!query.SortOrder.empty())
        ini.WriteString("Ordre tri", "Ordre", order(query.SortOrder));
    if (!query.OperationOrder.empty())
        ini.WriteString(QString::fromUtf8("Ordre opération"), "Ordre", order(query.OperationOrder));
    for (const auto& b : query.Conditions) {
        if (!b->Field)
            continue;
        // conds runs on across the lists of a block: lists of two and one conditions give
        // ListCond0, SimpleC0, SimpleC1, ListCond1, SimpleC2. The line order carries meaning, as
        // the reader puts each SimpleC into the last ListCond above it.
        int lists = 0, conds = 0;
        QStringList lines;
        if (b->Complex)
            lines << "ComplexCond=" + QString::number(b->Connector);
        for (const auto& l : b->Lists) {
            if (l->Conditions.empty())
                continue;
            lines << "ListCond" + QString::number(lists++) + '=' + QString::number(l->Connector);
            for (const auto& c : l->Conditions)
                lines << "SimpleC" + QString::number(conds++) + '=' + c->Format();
        }
        // With no condition in any list, the ComplexCond line collected above is dropped too.
        if (conds == 0)
            continue;
        for (const QString& line : lines) {
            auto [k, v] = splitLine(line);
            ini.WriteString("Condition " + b->Field->Id, k, v);
        }
    }
    for (const QString& line : text.Chart.IsComplete() ? text.Chart.WriteKeys() : QStringList()) {
        auto [k, v] = splitLine(line);
        ini.WriteString("Graph", k, v);
    }
    return bytesOf(ini);
}

QByteArray MergeChartSection(const QByteArray& stored, const TGraphInfo& chart) {
    auto ini = iniOf(stored);
    for (const QString& line : chart.WriteKeys()) {
        auto [k, v] = splitLine(line);
        if (!k.isEmpty())
            ini->WriteString("Graph", k, v);
    }
    return bytesOf(*ini);
}

QByteArray EraseChartSection(const QByteArray& stored) {
    auto ini = iniOf(stored);
    ini->EraseSection("Graph");
    return bytesOf(*ini);
}

// Replaces field names used as references by ids: the line "NOM=props" at position 2, counted from
// 0, becomes "0002=NOM=props", and [Condition NOM] becomes [Condition 0002]. The query serves only
// for its dictionary and is not changed.
QByteArray ConvertOldQueryText(const TReqStruct& query, const QByteArray& bytes) {
    auto ini = iniOf(bytes);
    // Old name -> new id, in line order.
    QMap<QString, QString> ids;
    QStringList names;
    const QStringList fieldLines = ini->ReadSectionValues("Champs");
    // The old name keys would otherwise stay beside the numbered ones and be read as fields.
    ini->EraseSection("Champs");
    for (int i = 0; i < fieldLines.size(); ++i) {
        const QString name = splitLine(fieldLines[i]).first;
        ids[name] = idOf(i);
        names << name;
        ini->WriteString("Champs", idOf(i), fieldLines[i]);
    }
    // Whole names only: NOM must not touch PRENOM or NOM_USAGE.
    for (const QString& section : {QStringLiteral("Ordre tri"), QString::fromUtf8("Ordre opération")}) {
        if (!ini->ValueExists(section, "Ordre"))
            continue;
        rtl::TStringList list;
        list.SetCommaText(ini->ReadString(section, "Ordre", {}));
        // Entries that are no known name pass through unchanged; ReadQueryText later skips those
        // that match no field.
        rtl::TStringList out;
        for (int i = 0; i < list.Count(); ++i)
            out.Add(ids.value(list[i], list[i]));
        ini->WriteString(section, "Ordre", out.CommaText());
    }
    for (const QString& section : ini->ReadSections()) {
        if (!section.startsWith("Condition "))
            continue;
        // 10 is the length of "Condition ", so "Condition NOM" gives "NOM". A section for a name
        // missing from [Champs] stays as it is.
        const QString oldName = section.mid(10);
        if (!ids.contains(oldName))
            continue;
        QStringList lines = ini->ReadSectionValues(section);
        for (QString& line : lines) {
            auto [key, value] = splitLine(line);
            if (!key.startsWith("SimpleC"))
                continue;
            // The value opens with the field name up to the separator; that part alone is swapped
            // for the id. The dictionary lookup below still needs the name.
            const QString fieldName = value.section(kFieldSep, 0, 0);
            if (ids.contains(fieldName))
                value = ids[fieldName] + value.mid(fieldName.size());
            // The week references came in before the month ones: old codes 1-4 became 3-6.
            const TSourceRef src = query.Param->FindInformation(fieldName);
            const TCommObj obj = query.Resolve(src);
            // Searched after the id went in, so the index fits the changed value. The character
            // just before the bar is the code: 2 becomes 4, 0 stays 0.
            const int bar = value.indexOf('|');
            if ((obj.IsDate || obj.IsDateText) && bar > 10) {
                const QChar code = value[bar - 1];
                if (code.isDigit() && code.digitValue() > 0)
                    value[bar - 1] = QChar('0' + code.digitValue() + 2);
            }
            line = key + '=' + value;
        }
        ini->EraseSection(section);
        for (const QString& line : lines) {
            auto [k, v] = splitLine(line);
            ini->WriteString("Condition " + ids[oldName], k, v);
        }
    }
    ini->WriteString(QString::fromUtf8("Général"), "FormatVer", "1");
    return bytesOf(*ini);
}

// Clears the query first and fills it as it goes, so after false it may hold only part of the
// text, and saving it would lose the rest. text.FormatChanged is only raised here, so a true set
// earlier stays.
bool ReadQueryText(TReqStruct& query, const QByteArray& original, TQueryText& text) {
    query.Clear();
    QByteArray bytes = original;
    const QString general = QString::fromUtf8("Général");
    {
        auto ini = iniOf(bytes);
        text.Options.ImpMode = ini->ReadInteger(general, "ImpMode", 0);
        text.Options.Distinct = ini->ReadBool(general, "Distinct", true);
        text.Options.MaxResult = ini->ReadInteger(general, "MaxResult", 0);
        text.Options.FormatVer = ini->ReadInteger(general, "FormatVer", 0);
    }
    // A text without a version reads as 0 and is converted. The conversion leaves 1, so the test
    // after it stops only versions above 1.
    if (text.Options.FormatVer < 1) {
        bytes = ConvertOldQueryText(query, bytes);
        text.Options.FormatVer = 1;
    }
    if (text.Options.FormatVer != 1) {
        query.Messages << "Erreur lors de la conversion du fichier";
        return false;
    }
    auto ini = iniOf(bytes);
    TTableList& catalogue = query.Param->Catalogue;
    for (const QString& line : ini->ReadSectionValues("Champs")) {
        auto [id, value] = splitLine(line);
        auto [name, props] = splitLine(value);
        TReqChampInfo& f = query.AddField(query.Param->FindInformation(name));
        f.Id = id;
        const QStringList p = props.split(kFieldSep);
        // Missing parts read as empty. No break part then means "0", but no shown part makes
        // readBool fail and drops the field without a message.
        auto at = [&](int i) { return i < p.size() ? p[i] : QString(); };
        const QString label = labelOf(query, f, name);
        bool ok = readBool(at(0), f.Shown);
        f.Sort = at(3);
        f.Operation = at(4);
        ok = ok && readBool(at(5).isEmpty() ? "0" : at(5), f.Break);
        if (!ok) {
            query.RemoveField(&f);
            continue;
        }
        if (!f.Source) {
            query.Messages << QString::fromUtf8("L'information n'a pas été trouvé\nAttention: l'information [") +
                                  label + QString::fromUtf8("] n'a pas été trouvé\r\n\r\nInformation supprimée.");
            query.RemoveField(&f);
            continue;
        }
        const TCommObj obj = query.Resolve(f);
        // A dictionary view's fields are typed by the dictionary: the view the base may already
        // hold (left by an earlier run) reports its columns in the engine's own terms.
        if (const TChampInfo* c =
                obj.Kind == "C" ? catalogue.FindColumn(obj.TableExpr(), obj.ColumnExpr()) : nullptr)
            if (!at(1).isEmpty() && c->TypeLetter != at(1)) {
                f.Unusable = f.Changed = true;
                text.FormatChanged = true;
            }
        // obj was resolved before f.Unusable could be set, so both flags are tested. With
        // Param->FormatChanged set, changed fields stay in the query, and so do their conditions.
        if ((f.Unusable || obj.Unusable) && !query.Param->FormatChanged) {
            query.Messages << QString::fromUtf8("Mauvais format de donnée requête\nAttention: l'information [") +
                                  label + QString::fromUtf8("] a changé de format\r\n\r\nInformation inutilisable.");
            query.RemoveField(&f);
        }
    }
    // Ids of fields dropped above are left out silently; the rest keep their order.
    auto readOrder = [&](const QString& section, std::vector<TReqChampInfo*>& into) {
        rtl::TStringList list;
        list.SetCommaText(ini->ReadString(section, "Ordre", {}));
        for (int i = 0; i < list.Count(); ++i)
            if (TReqChampInfo* f = query.FindField(list[i]))
                into.push_back(f);
    };
    readOrder("Ordre tri", query.SortOrder);
    readOrder(QString::fromUtf8("Ordre opération"), query.OperationOrder);
    for (const QString& section : ini->ReadSections()) {
        if (!section.startsWith("Condition "))
            continue;
        TReqChampInfo* field = query.FindField(section.mid(10));
        // Without Param->FormatChanged, a lost or changed field costs its condition and the user
        // is told; with it, only a missing field does, and without a message.
        if (!query.Param->FormatChanged && (!field || field->Changed)) {
            query.Messages << QString::fromUtf8("Condition supprimée");
            continue;
        }
        if (!field)
            continue;
        TCondBlock* block = nullptr;
        TListCond* list = nullptr;
        for (const QString& line : ini->ReadSectionValues(section)) {
            auto [key, value] = splitLine(line);
            bool ok = false;
            if (key.startsWith("ComplexCond")) {
                block = &query.AddCondition(field);
                block->Complex = true;
                block->Lists.clear();
                block->Connector = value.toInt(&ok);
                // A SimpleC straight after ComplexCond thus has no list and ends the reading as
                // damaged.
                list = nullptr;
            } else if (key.startsWith("ListCond")) {
                // At Level 3 the lists after a ComplexCond share its block; at other levels, or
                // without a ComplexCond, each ListCond opens a block of its own.
                if (!block || !block->Complex || query.Level != 3) {
                    block = &query.AddCondition(field);
                    block->Complex = false;
                    block->Lists.clear();
                }
                block->Lists.push_back(std::make_unique<TListCond>());
                list = block->Lists.back().get();
                list->Field = field;
                list->Connector = value.toInt(&ok);
            } else if (key.startsWith("SimpleC")) {
                if (!list)
                    return false;
                auto c = std::make_unique<TSimpleCond>(query);
                ok = c->Parse(value);
                // A condition that parses but has no field takes its whole block with it. The
                // break is needed: block and list point into what was just erased, so the
                // section's remaining lines can't be added.
                if (ok && !c->Field) {
                    std::erase_if(query.Conditions, [&](const auto& b) { return b.get() == block; });
                    break;
                }
                list->Conditions.push_back(std::move(c));
            } else {
                // Unknown keys are passed over rather than taken as damage.
                ok = true;
            }
            if (!ok)
                return false; // a damaged line ends the reading
        }
    }
    // A damaged chart section ends the reading: saving would lose the settings.
    if (!text.Chart.ReadKeys(ini->ReadSectionValues("Graph"))) {
        query.Messages << "Erreur lors de la lecture du graphique";
        return false;
    }
    return true;
}

} // namespace querydesk

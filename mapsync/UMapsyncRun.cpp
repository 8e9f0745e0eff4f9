/*
 * Turns the launch parameters into connection settings, then drives one Mapsync worker through its
 * steps and maps the outcome to an exit code. The parsing functions keep no state: text becomes a
 * dictionary, and the dictionary becomes a connection string with the login beside it. run() calls
 * the worker in a fixed order, because the later steps work on what the earlier ones left in the
 * worker and on disk. Two locals steer its failures: step is the code an exception is reported
 * under, and mayRestore says whether a rollback may still be tried.
 */
#include "UMapsyncRun.h"

#include "AdoConnectionSyntax.h"
#include "Dialogs.h"
#include "GisTypes.h"
#include "StringList.h"
#include "UMapsync.h"
#include "UMapsyncLog.h"
#include "UQVUtils.h"

#include <QFile>
#include <QFileInfo>

namespace mapsync {

// A repeated name overwrites the value in place and keeps its first position and spelling: setting
// A=1, B=2, then a=3 leaves A=3, B=2. Setting an empty value for an unknown name does nothing.
void TParamDictionary::set(const QString& name, const QString& value) {
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].first.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (value.isEmpty())
            items.removeAt(i);
        else
            items[i].second = value;
        return;
    }
    if (!value.isEmpty())
        items.append({name, value});
}

// An absent name reads as an empty string, which is how the callers here recognise a missing
// setting.
QString TParamDictionary::value(const QString& name) const {
    for (const auto& it : items)
        if (it.first.compare(name, Qt::CaseInsensitive) == 0)
            return it.second;
    return {};
}

bool TParamDictionary::contains(const QString& name) const {
    for (const auto& it : items)
        if (it.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TParamDictionary::commaText() const {
    QStringList out;
    for (const auto& it : items) {
        QString pair = it.first + u'=' + it.second;
        // Inner quotes are doubled before the pair is wrapped, so the pair N=a "b" is written as
        // "N=a ""b""".
        if (pair.contains(u' ') || pair.contains(u',') || pair.contains(u'"'))
            pair = u'"' + pair.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        out << pair;
    }
    return out.join(u',');
}

TParamDictionary parseParameterString(const QString& text) {
    TParamDictionary dict;
    rtl::TStringList items, parts;
    qvcarto::splitToList(u';', text, &items);
    for (int i = 0; i < items.Count(); ++i) {
        qvcarto::splitToList(u'=', items[i], &parts);
        // An item that splits into more or fewer parts is dropped without a message. A data source
        // written with a bare "=" would give three parts and be lost, which is why templates carry
        // %EGAL% instead.
        if (parts.Count() == 2)
            dict.set(parts[0], parts[1]);
    }
    return dict;
}

TConnectionSettings connectionSettings(const TParamDictionary& dict, const QString& envPassword) {
    TConnectionSettings s;
    s.user = dict.value(QStringLiteral("ZAZ_DSN_USER"));
    s.password = dict.value(QStringLiteral("ZAZ_DSN_PWD"));
    if (s.password.isEmpty())
        s.password = envPassword;
    QString cs = dict.value(QStringLiteral("ZAZ_DSN_DataSource"));
    // The escapes must be replaced before parsing, so that the parser sees real separators.
    // Server%EGAL%X%PV%UID%EGAL%%NAME% becomes Server=X;UID=%NAME%, and the loop below then takes
    // out the UID item.
    cs.replace(QStringLiteral("%PV%"), QStringLiteral(";"));
    cs.replace(QStringLiteral("%EGAL%"), QStringLiteral("="));
    ado::ConnectionString parsed = ado::ConnectionString::parse(cs);
    bool loginApart = false;
    // Runs from the end so that removeAt does not shift the items still to be visited.
    for (int i = int(parsed.items.size()) - 1; i >= 0; --i) {
        const QString v = ado::unquoteValue(parsed.items[i].second);
        if (v == QLatin1String("%NAME%") || v == QLatin1String("%PWD%")) {
            parsed.items.removeAt(i);
            loginApart = true;
        }
    }
    // The text is rebuilt only when an item was taken out; otherwise the template keeps its own
    // spelling and spacing.
    if (loginApart)
        cs = parsed.toString();
    // a placeholder elsewhere in the text is filled as written
    cs.replace(QStringLiteral("%NAME%"), s.user);
    cs.replace(QStringLiteral("%PWD%"), s.password);
    s.connectionString = cs;
    const QString schema = dict.value(QStringLiteral("ZAZ_BDD_SCHEMA"));
    s.schema = schema.isEmpty() ? QString() : schema + u'.';
    return s;
}

std::optional<QString> readPasswordFile(const QString& path, QString* error) {
    QFile f(path);
    QByteArray line;
    if (f.open(QIODevice::ReadOnly))
        line = f.readLine();
    // readLine returns an empty array both for an empty file and for a failed read, so the error
    // state decides. An empty file is therefore a valid, empty password and not a failure.
    if (!f.isOpen() || f.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Le fichier du mot de passe \"") + path +
                     QStringLiteral("\" ne peut pas être lu : ") + f.errorString();
        return std::nullopt;
    }
    // Only the line end is cut. Blanks before it stay part of the password.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

TCommandLine readCommandLine(const QStringList& arguments) {
    TCommandLine c;
    bool parameterSeen = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        bool option = false;
        for (const char* prefix : {"-MOTDEPASSE_FICHIER=", "/MOTDEPASSE_FICHIER="})
            if (a.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
                c.passwordFile = a.mid(int(qstrlen(prefix)));
                option = true;
            }
        // A flag is used instead of testing for an empty parameter, so an empty first argument
        // also takes the place and later ones are ignored. A repeated file option, in contrast,
        // keeps the last path.
        if (!option && !parameterSeen) {
            c.parameter = a;
            parameterSeen = true;
        }
    }
    return c;
}

void TMapsyncRun::setProgress(int p) {
    m_progress = p;
    if (onProgress)
        onProgress(p);
}

namespace {

void errorBox(const QString& text) {
    dialogs::MessageDlg(text, dialogs::mtError, {dialogs::mbOK});
}

QString failureText(const std::exception& e) {
    if (const auto* m = dynamic_cast<const MapsyncError*>(&e))
        return m->text();
    if (const auto* g = dynamic_cast<const gis::EGIS_Exception*>(&e))
        return g->message();
    return QString::fromUtf8(e.what());
}

} // namespace

int TMapsyncRun::run() {
    Mapsync worker;
    worker.appFolder = appFolder;
    int step = exConnection;
    bool mayRestore = false;
    const auto stepDone = [&](const char* name) {
        if (afterStep)
            afterStep(QString::fromLatin1(name), worker);
    };
    const auto fail = [&](int code, const QString& text) {
        // The files are put back before the box opens, because the box waits for an answer and the
        // rollback must not depend on it.
        if (mayRestore && worker.projectSavedWithoutPlanLayers())
            worker.restoreAfterFailure();
        if (!text.isEmpty())
            errorBox(text);
        return code;
    };
    try {
        // every password is known to the log before the first line
        const TParamDictionary dict = parseParameterString(parameter);
        QString envPwd = qEnvironmentVariable("KALMORA_DSN_PWD");
        QString fileError;
        if (!passwordFile.isEmpty()) {
            const auto fromFile = readPasswordFile(passwordFile, &fileError);
            envPwd = fromFile.value_or(QString()); // the file was asked for: nothing stands in
        }
        addSecret(pwd);
        addSecret(dict.value(QStringLiteral("ZAZ_DSN_PWD")));
        addSecret(envPwd);
        // The read error is held back until here because logging it earlier would come before the
        // secrets are registered.
        if (!fileError.isEmpty()) {
            writeLog(QStringLiteral("<Mapsync> ") + fileError);
            return fail(exConnection, fileError);
        }
        writeLog(QStringLiteral("<Mapsync> Lancement par Kalmora avec le paramètre :") + parameter);
        if (!parameter.isEmpty()) {
            writeLog(QStringLiteral("<Mapsync>Dictionary=") + dict.commaText());
            writeLog(QStringLiteral("<Mapsync>DSN Data Source=") +
                     dict.value(QStringLiteral("ZAZ_DSN_DataSource")));
            // Leaves directly with its own box and code, before onStart, so no progress is shown
            // for a run that has nothing to connect to.
            if (dict.value(QStringLiteral("ZAZ_DSN_DataSource")).isEmpty()) {
                dialogs::ShowMessage(
                    QStringLiteral("Chaine de connexion à la base de données inexistante"));
                return exNoConnectionString;
            }
            const TConnectionSettings s = connectionSettings(dict, envPwd);
            worker.connectionUser = s.user;
            worker.connectionPassword = s.password;
            worker.setConnectionString(s.connectionString, s.schema);
        }
        if (onStart)
            onStart();
        setProgress(0);
        if (!worker.initMapsync(pwd, user, schem, parameter.isEmpty() ? dsn : QString())) {
            const QString t = QStringLiteral(
                "Impossible d'établir une connexion avec la base de données d'Kalmora");
            writeLog(QStringLiteral("<Mapsync> ") + t);
            return fail(exConnection, t);
        }
        // step is moved on before each call, so an exception thrown inside it is reported under
        // the right code.
        step = exCartoParameters;
        QString r = worker.getCartoParameters();
        if (!r.isEmpty()) {
            writeLog(QStringLiteral("<Mapsync> ") + r);
            return fail(exCartoParameters, r);
        }
        setProgress(10);
        stepDone("carto");
        step = exLoadProject;
        // Set before the call and not after it, since loadProject may already have saved the
        // project when it fails.
        mayRestore = true;
        r = worker.loadProject();
        // Success is "OK" for loadProject and majAppConfigFile, but an empty string for
        // getCartoParameters, moveFiles and generateNewShapeFile. The tests are not
        // interchangeable.
        if (r.compare(QLatin1String("OK"), Qt::CaseInsensitive) != 0)
            return fail(exLoadProject, r);
        setProgress(15);
        stepDone("load");
        // With such a layer the move, rebuild and conversion are skipped, and progress jumps from
        // 15 to 80.
        if (!worker.containsLayerTTKLS()) {
            step = exMoveFiles;
            r = worker.moveFiles();
            if (!r.isEmpty())
                return fail(exMoveFiles, r);
            setProgress(50);
            stepDone("move");
            step = exNewShapeFiles;
            r = worker.generateNewShapeFile();
            if (!r.isEmpty())
                return fail(exNewShapeFiles, r);
            setProgress(60);
            stepDone("shape");
            // The conversion returns nothing, so only an exception can report its failure, and
            // that must give code 7 and no longer 6.
            step = exProductSection;
            worker.convertTTKGPToAnsi();
        }
        mayRestore = false;
        setProgress(80);
        step = exProductSection;
        if (!worker.MAJConfigProject())
            return fail(
                exProductSection,
                QStringLiteral(
                    "Une erreur est survenue lors de la mise à jour du projet cartographique"));
        stepDone("config");
        step = exAppConfig;
        r = worker.majAppConfigFile();
        if (r != QLatin1String("OK")) {
            const QString t =
                QStringLiteral(
                    "Une erreur est survenue lors de la mise à jour du projet cartographique : ") +
                r;
            writeLog(QStringLiteral("<Mapsync> ") + t);
            return fail(exAppConfig, t);
        }
        setProgress(100);
        dialogs::MessageDlg(QStringLiteral("La mise à jour a été réalisée avec succès."),
                            dialogs::mtInformation, {dialogs::mbOK});
        return exOk;
    } catch (const std::exception& e) {
        const QString t = failureText(e);
        // writeLog raises when the log cannot be written. That second failure is swallowed so that
        // the first one still reaches the box and the exit code.
        try {
            writeLog(QStringLiteral("<Mapsync> ERROR:") + t);
        } catch (const std::exception&) {
        }
        // A refused connection takes precedence over the current step: if it happens while the map
        // parameters are read, the code is 2 and not 3.
        return fail(worker.connectionFailed ? int(exConnection) : step, t);
    }
}

} // namespace mapsync

// A loaded map control in a host window, offscreen: the SQLite fixture, a message sink that
// records each notice with the text the host would read back at that moment, a clock the test
// moves, and mouse events sent to the viewer as the window system would.
#pragma once

#include "MapdeckTestDb.h"

#include "Dialogs.h"
#include "GisIniFile.h"
#include "GisLayerVector.h"
#include "GisProject.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "UQrvMainControl.h"
#include "WinMsg.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <gtest/gtest.h>

namespace mapdeck::test {

struct Notice {
    int msg;
    int wParam;
    QString text; // the selection, hint or error text read during the notice
};

class LoadedMap {
public:
    // prepare: changes the written project before the load.
    // database: a filled database's connection text; a SQLite fixture is made when empty.
    explicit LoadedMap(const QString& productExtra = {},
                       const std::function<void(const QString& project)>& prepare = {},
                       const QString& database = {}) {
        connection = database.isEmpty() ? sqliteFixture(work.file(QStringLiteral("cim.db"))) : database;
        fixture::Options o;
        o.productExtra = productExtra;
        project = fixture::writeProject(work.file(QStringLiteral("projet")), o);
        if (prepare)
            prepare(project);
        window.resize(900, 600);
        window.show();
        parent = winmsg::RegisterWindow(&window);
        sink = winmsg::RegisterSink([this](winmsg::UINT msg, winmsg::WPARAM w, winmsg::LPARAM) {
            QString text;
            if (msg == 7027 || msg == 7029)
                text = control.resultBuffer();
            else if (msg == 7028)
                text = control.resultHint();
            else if (msg == 7026)
                text = control.errorMessageBuffer();
            notices.push_back({int(msg), int(w), text});
            if (during)
                during(int(msg));
            return winmsg::LRESULT(0);
        });
        built = control.CreateMainControl(parent, sink);
        control.SetSize(900, 600, 0, 0);
        control.mapGesture().clock = [this] { return now; };
        QString tpl = connection;
        tpl.replace(QLatin1String("="), QLatin1String("%EGAL%"))
            .replace(QLatin1String(";"), QLatin1String("%PV%"));
        params = QStringLiteral("ZAZ_PROJET=") + project + QStringLiteral(";ZAZ_DSN_DataSource=") +
                 tpl + QStringLiteral(";ZAZ_CURRENT_USER=TEST");
        loaded = built && control.ChargeCarto(params);
        QApplication::processEvents();
        notices.clear();
    }
    ~LoadedMap() { winmsg::UnregisterWindow(sink); }

    gis::TGIS_ViewerWnd* viewer() const { return control.viewer(); }
    // Screen point of a plot's centre.
    QPoint at(const QString& idCarto) const {
        const auto s = control.getLayerByType(0)->getdictUids().value(idCarto);
        return s ? viewer()->MapToScreen(s->Centroid()) : QPoint(-1, -1);
    }
    void press(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier,
               Qt::MouseButton b = Qt::LeftButton) {
        send(QEvent::MouseButtonPress, p, b, b, m);
    }
    void release(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier,
                 Qt::MouseButton b = Qt::LeftButton) {
        send(QEvent::MouseButtonRelease, p, b, Qt::NoButton, m);
    }
    void move(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier,
              Qt::MouseButtons held = Qt::NoButton) {
        send(QEvent::MouseMove, p, Qt::NoButton, held, m);
    }
    // A click: press and release at the same point, then the clock moves on by gapMs.
    void click(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier, qint64 gapMs = 2000) {
        press(p, m);
        release(p, m);
        now += gapMs;
    }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers m = Qt::NoModifier) {
        press(from, m);
        for (int i = 1; i <= 4; ++i)
            move(from + (to - from) * i / 4, m, Qt::LeftButton);
        release(to, m);
        now += 2000;
    }
    QList<Notice> of(int msg) const {
        QList<Notice> out;
        for (const Notice& n : notices)
            if (n.msg == msg)
                out << n;
        return out;
    }
    QString lastText(int msg) const {
        const QList<Notice> n = of(msg);
        return n.isEmpty() ? QStringLiteral("<none>") : n.last().text;
    }

    WorkDir work;
    QString connection, project;
    QWidget window;
    winmsg::HWND parent = 0, sink = 0;
    dialogs::ScriptedResponder boxes;
    dialogs::ScopedResponder scope{&boxes};
    TQrvMainControl control;
    bool built = false, loaded = false;
    qint64 now = 10 * 3600 * 1000; // ten in the morning
    QList<Notice> notices;
    QString params; // the map parameter string of the load
    // Runs inside each notice, as a host's handler that calls exports back.
    std::function<void(int msg)> during;

private:
    void send(QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons held,
              Qt::KeyboardModifiers m) {
        QMouseEvent e(type, QPointF(p), QPointF(viewer()->mapToGlobal(p)), b, held, m);
        QApplication::sendEvent(viewer(), &e);
    }
};

// Every joined value of every kept copy: layer, map id, field -> value.
inline std::map<std::string, std::string> keptJoin(const TQrvMainControl& c) {
    std::map<std::string, std::string> values;
    for (const auto& w : c.layers()) {
        const auto copy = w->getMemLayer();
        if (!copy)
            continue;
        for (const auto& s : copy->Items()) {
            if (s->IsDeleted())
                continue;
            const QString key = copy->Name + QLatin1Char('|') +
                                s->GetField(w->champJointureCouche()).toString() +
                                QLatin1Char('|');
            for (int i = 0; i < copy->Fields().size(); ++i)
                values[(key + copy->Fields()[i].Name).toStdString()] =
                    s->GetFieldAt(i).toString().toStdString();
        }
    }
    return values;
}

// A mini-map division layer for the project: a copy of the divisions.
inline void addMiniMapLayer(const QString& project) {
    const QDir dir = QFileInfo(project).absoluteDir();
    for (const char* ext : {"shp", "shx", "dbf", "prj", "cpg"})
        QFile::copy(dir.filePath(QStringLiteral("divisions.%1").arg(ext)),
                    dir.filePath(QStringLiteral("minimap.%1").arg(ext)));
    gis::GisIniFile ini(project);
    int n = 1;
    while (ini.sectionExists(gis::TGIS_Project::LayerSection(n)))
        ++n;
    ini.writeString(gis::TGIS_Project::LayerSection(n), QStringLiteral("Path"),
                    QStringLiteral("minimap.shp"));
    ini.writeString(gis::TGIS_Project::LayerSection(n), QStringLiteral("Name"),
                    QStringLiteral("MiniDivisions"));
    ini.writeString(gis::TGIS_Project::LayerSection(n), QStringLiteral("CS.EPSG"),
                    QStringLiteral("2154"));
    ini.writeString(QStringLiteral("KALMORA"), QStringLiteral("NAME_DECOUP1_MINIMAP"),
                    QStringLiteral("MiniDivisions"));
    ini.writeString(QStringLiteral("KALMORA"), QStringLiteral("FLD_DECOUP1_NOM_MINIMAP"),
                    QStringLiteral("ID_DECOUP"));
    ini.saveToFile(project);
}

} // namespace mapdeck::test

#pragma once
// The components of an installation: on Linux a library or program needs no registration, but
// it must be marked executable. Nothing copied is ever started here.

#include <QObject>
#include <QString>

namespace install {

class TOleRegister : public QObject {
    Q_OBJECT
public:
    explicit TOleRegister(QObject* owner = nullptr) : QObject(owner) {}
    QString FileName;

    // False when the file is missing, has no extension or one outside OCX, DLL, TLB, EXE, SO.
    bool RegisterFile();
    bool UnregisterFile();

private:
    bool known() const;
};

} // namespace install

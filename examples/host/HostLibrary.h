// A library of the suite loaded by file name from the programs' folder ("<folder>/<name>.so").
// The folder is the host's own, or $KALMORA_HOST_LIBDIR when set (tests point it elsewhere).
#pragma once

#include <QString>

namespace host {

class HostLibrary {
public:
    // Loads at once; throws HostError (exit code 2) when the file is missing or does not load.
    explicit HostLibrary(const QString& name);
    // Kept loaded until the process ends: panels of a library may outlive any scope here.
    ~HostLibrary() = default;

    // Throws HostError (exit code 2) when the library has no such export.
    void* symbol(const char* exportName) const;
    template <class F> F function(const char* exportName) const {
        return reinterpret_cast<F>(symbol(exportName));
    }
    QString path() const { return m_path; }
    QString name() const { return m_name; }

    static QString folder();

private:
    QString m_name;
    QString m_path;
    void* m_handle = nullptr;
};

} // namespace host

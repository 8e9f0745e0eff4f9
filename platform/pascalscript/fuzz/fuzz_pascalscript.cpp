// Scripts travel inside report files: any text must compile or be refused, and any compiled
// script must run to its end or to one of its bounds, without a crash.
#include "PsCompiler.h"
#include "PsExec.h"

#include <cstdint>
#include <cstddef>

using namespace pascalscript;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    const QString source = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TPSCompiler c;
    c.OnUses = [](TPSCompiler& cc, const QString& unit) {
        if (unit != QLatin1String("SYSTEM"))
            return false;
        cc.AddFunction("procedure WriteText(Str: String);");
        cc.AddStandardLibrary();
        return true;
    };
    if (!c.Compile(source))
        return 0;
    QByteArray code;
    if (!c.GetOutput(code))
        return 0;
    TPSExec x;
    x.RegisterStandardLibrary();
    x.MaxSteps = 200000;
    QString out;
    x.RegisterFunction("WRITETEXT", [&](std::vector<Value>& a, Value&) {
        if (out.size() < 100000)
            out += a[0].s;
    });
    if (x.LoadData(code))
        x.RunScript();
    return 0;
}

/*
 * Puts a forwarding layer in front of SQLite's default file layer, so that a test can make one
 * chosen write fail with SQLITE_FULL. Scope registers the layer, and connections opened afterwards
 * go through open, which opens the real file and gives SQLite a method table that passes each call
 * on. Setting armed makes the next write to a database or log file fail, and that write clears the
 * flag. The state is held in shared variables, so two scopes must not overlap.
 */
#pragma once
// Tests' full disk at the commit of a SQLite step.

#include <cstring>
#include <sqlite3.h>

namespace dbupgrade::test {

// A disk that fills up at the commit: the default file layer of SQLite, wrapped so that once
// armed the next write to a database file (or its write-ahead log) fails as a full disk would.
namespace fullAtCommit {
// Set by Scope before the layer is registered; open calls through it.
inline sqlite3_vfs* real = nullptr;
inline sqlite3_vfs vfs;
inline sqlite3_io_methods methods;
inline bool armed = false;

// The header SQLite sees, with the real layer's file right behind it in the same block. Base has
// to stay the first member, because of() casts the pointer SQLite passes straight to this type.
struct File {
    sqlite3_file Base;
    bool Data; // the database or its log, not a journal
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
inline File* of(sqlite3_file* f) {
    return reinterpret_cast<File*>(f);
}

// SQLite reserves szOsFile bytes at f, which Scope sized for this header and the real file
// together.
inline int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
    File* file = of(f);
    // SQLite calls xClose after a failed open if the methods are set; leaving them null keeps it
    // from closing a file that was not opened.
    file->Base.pMethods = nullptr;
    file->Data = flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL);
    // The real layer gets itself as its first argument, not the wrapper, and its own part of the
    // memory.
    const int rc = real->xOpen(real, name, file->Real(), flags, out);
    if (rc != SQLITE_OK || !file->Real()->pMethods)
        return rc;
    const sqlite3_io_methods* m = file->Real()->pMethods;
    // The copy keeps the real iVersion, by which SQLite knows which of the later methods it may
    // call. The table is shared by all files, so the forwarders find the real file from their
    // argument.
    methods = *m;
    methods.xClose = [](sqlite3_file* f) { return of(f)->Real()->pMethods->xClose(of(f)->Real()); };
    methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        return of(f)->Real()->pMethods->xRead(of(f)->Real(), b, n, o);
    };
    methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        if (armed && of(f)->Data) {
            armed = false; // full once: the rollback that follows may write again
            return SQLITE_FULL;
        }
        return of(f)->Real()->pMethods->xWrite(of(f)->Real(), b, n, o);
    };
    methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
        return of(f)->Real()->pMethods->xTruncate(of(f)->Real(), s);
    };
    methods.xSync = [](sqlite3_file* f, int fl) {
        return of(f)->Real()->pMethods->xSync(of(f)->Real(), fl);
    };
    methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
        return of(f)->Real()->pMethods->xFileSize(of(f)->Real(), s);
    };
    methods.xLock = [](sqlite3_file* f, int l) {
        return of(f)->Real()->pMethods->xLock(of(f)->Real(), l);
    };
    methods.xUnlock = [](sqlite3_file* f, int l) {
        return of(f)->Real()->pMethods->xUnlock(of(f)->Real(), l);
    };
    methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
        return of(f)->Real()->pMethods->xCheckReservedLock(of(f)->Real(), r);
    };
    methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
        return of(f)->Real()->pMethods->xFileControl(of(f)->Real(), op, a);
    };
    methods.xSectorSize = [](sqlite3_file* f) {
        return of(f)->Real()->pMethods->xSectorSize(of(f)->Real());
    };
    methods.xDeviceCharacteristics = [](sqlite3_file* f) {
        return of(f)->Real()->pMethods->xDeviceCharacteristics(of(f)->Real());
    };
    methods.xShmMap = [](sqlite3_file* f, int r, int s, int e, void volatile** p) {
        return of(f)->Real()->pMethods->xShmMap(of(f)->Real(), r, s, e, p);
    };
    methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
        return of(f)->Real()->pMethods->xShmLock(of(f)->Real(), o, n, fl);
    };
    methods.xShmBarrier = [](sqlite3_file* f) {
        of(f)->Real()->pMethods->xShmBarrier(of(f)->Real());
    };
    methods.xShmUnmap = [](sqlite3_file* f, int d) {
        return of(f)->Real()->pMethods->xShmUnmap(of(f)->Real(), d);
    };
    methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        return of(f)->Real()->pMethods->xFetch(of(f)->Real(), o, n, p);
    };
    methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
        return of(f)->Real()->pMethods->xUnfetch(of(f)->Real(), o, p);
    };
    file->Base.pMethods = &methods;
    return rc;
}

// Made the default for the connections opened while it lives.
struct Scope {
    Scope() {
        real = sqlite3_vfs_find(nullptr);
        // A whole copy keeps the entries not replaced below, such as deletion and path handling,
        // on the real functions.
        std::memcpy(&vfs, real, sizeof vfs);
        vfs.zName = "maj_full_at_commit";
        // If the header takes 16 bytes and the real file 100, SQLite reserves 116 for each file.
        vfs.szOsFile = int(sizeof(File)) + real->szOsFile;
        vfs.xOpen = open;
        // The copied link belongs to SQLite's own list of layers; registration sets it anew.
        vfs.pNext = nullptr;
        armed = false;
        sqlite3_vfs_register(&vfs, 1);
    }
    ~Scope() {
        armed = false;
        sqlite3_vfs_unregister(&vfs);
        // Registered again with 1, so that the real layer is the default for later connections.
        sqlite3_vfs_register(real, 1);
    }
};
} // namespace fullAtCommit

} // namespace dbupgrade::test

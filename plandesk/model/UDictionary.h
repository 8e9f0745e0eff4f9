#pragma once
// The plan editor's string-keyed hash table of objects: a chained table with the ELF hash of the
// key's bytes (Windows-1252), a bucket count that follows the primes up to 1999 and then grows by
// a quarter, and entries kept in insertion order within each chain. Layer tables, field maps,
// menu states and building face tables are all one of these, and some callers walk it in bucket
// order (getEntries), so that order is part of the contract.
//
// Keys compare case-sensitively, byte by byte. A key may be added twice: lookups find the first.
// With ownsObjects the dictionary deletes a value when its entry is replaced, removed or cleared;
// a value must then be stored under one key only. Missing keys never fail: lookups give null,
// setItem and removeItem give false.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace plandesk {

namespace dictionary_detail {
unsigned elfHash(const QByteArray& key);
// The smallest prime of the table (2 .. 1999) above count; from 1999 on, count + count / 4.
int nextSize(int bucketCount);
QByteArray keyBytes(const QString& key);
} // namespace dictionary_detail

template <typename T> class TDictionary {
public:
    struct Entry {
        QByteArray key;
        QString text; // the key as given, for getSortedKeys and walks
        T* value = nullptr;
        Entry* next = nullptr;
    };

    explicit TDictionary(bool ownsObjects) : TDictionary(11, ownsObjects) {}
    TDictionary(int bucketCount, bool ownsObjects)
        : ownsObjects_(ownsObjects), bucketCount_(bucketCount < 1 ? 1 : bucketCount),
          buckets_(size_t(bucketCount_), nullptr) {}
    ~TDictionary() { clearAll(); }
    TDictionary(const TDictionary&) = delete;
    TDictionary& operator=(const TDictionary&) = delete;

    bool ownsObjects() const { return ownsObjects_; }
    int count() const { return count_; }
    int bucketCount() const { return bucketCount_; }

    void addItem(const QString& key, T* value) {
        if (count_ == bucketCount_)
            rehash(dictionary_detail::nextSize(bucketCount_));
        ++count_;
        auto* e = new Entry{dictionary_detail::keyBytes(key), key, value, nullptr};
        appendTo(bucketOf(e->key), e);
    }
    T* getItem(const QString& key) const {
        const Entry* e = find(key);
        return e ? e->value : nullptr;
    }
    bool contains(const QString& key) const { return find(key) != nullptr; }
    bool setItem(const QString& key, T* value) {
        Entry* e = find(key);
        if (!e)
            return false;
        if (ownsObjects_ && e->value != value)
            delete e->value;
        e->value = value;
        return true;
    }
    bool removeItem(const QString& key) {
        const QByteArray k = dictionary_detail::keyBytes(key);
        Entry** link = &buckets_[bucketOf(k)];
        while (*link && (*link)->key != k)
            link = &(*link)->next;
        if (!*link)
            return false;
        Entry* e = *link;
        *link = e->next;
        if (ownsObjects_)
            delete e->value;
        delete e;
        --count_;
        return true;
    }
    void clearAll() {
        for (Entry*& head : buckets_) {
            while (head) {
                Entry* e = head;
                head = e->next;
                if (ownsObjects_)
                    delete e->value;
                delete e;
            }
        }
        count_ = 0;
    }
    // Takes the value out without freeing it (the entry goes).
    T* takeItem(const QString& key) {
        Entry* e = find(key);
        if (!e)
            return nullptr;
        T* v = e->value;
        e->value = nullptr;
        const bool owns = ownsObjects_;
        ownsObjects_ = false;
        removeItem(key);
        ownsObjects_ = owns;
        return v;
    }
    QStringList getSortedKeys() const {
        QStringList keys;
        for (const Entry* e : getEntries())
            keys << e->text;
        keys.sort(Qt::CaseSensitive);
        return keys;
    }
    // Every entry, bucket by bucket, each chain in order.
    std::vector<Entry*> getEntries() const {
        std::vector<Entry*> all;
        all.reserve(size_t(count_));
        for (Entry* head : buckets_)
            for (Entry* e = head; e; e = e->next)
                all.push_back(e);
        return all;
    }
    QStringList keys() const {
        QStringList k;
        for (const Entry* e : getEntries())
            k << e->text;
        return k;
    }

private:
    size_t bucketOf(const QByteArray& k) const {
        return size_t(dictionary_detail::elfHash(k) % unsigned(bucketCount_));
    }
    void appendTo(size_t bucket, Entry* e) {
        e->next = nullptr;
        Entry** link = &buckets_[bucket];
        while (*link)
            link = &(*link)->next;
        *link = e;
    }
    Entry* find(const QString& key) const {
        const QByteArray k = dictionary_detail::keyBytes(key);
        for (Entry* e = buckets_[bucketOf(k)]; e; e = e->next)
            if (e->key == k)
                return e;
        return nullptr;
    }
    void rehash(int newSize) {
        if (count_ == 0) {
            bucketCount_ = newSize;
            buckets_.assign(size_t(newSize), nullptr);
            return;
        }
        const std::vector<Entry*> all = getEntries();
        bucketCount_ = newSize;
        buckets_.assign(size_t(newSize), nullptr);
        for (Entry* e : all)
            appendTo(bucketOf(e->key), e);
    }

    bool ownsObjects_;
    int count_ = 0;
    int bucketCount_;
    std::vector<Entry*> buckets_;
};

} // namespace plandesk

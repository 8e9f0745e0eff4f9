#pragma once
// Batched loads on the open connection of a fixture: awkward values come back as they were
// given, across several batches, and a failing load says so.

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "UBatchLoad.h"
#include "UConnexion.h"
#include "UData.h"

#include <gtest/gtest.h>
#include <vector>

inline void checkBatchLoad(const database::cConnexion& cnx) {
    using namespace database;
    TData& data = *cnx.DataModule();
    data.ADOCnx.execute("CREATE TABLE LOAD_T (K INTEGER PRIMARY KEY, T VARCHAR(40), N INTEGER)");
    const std::vector<QVariantList> awkward = {{1, QString("tab\there"), 7},
                                               {2, QString("line\nbreak\r\n"), QVariant()},
                                               {3, QString("back\\slash \\N"), 0},
                                               {4, QString("quote ' \" é œ"), -5},
                                               {5, QVariant(), 9},
                                               {6, QString(), 10}};
    std::vector<QVariantList> rows = awkward;
    for (int k = 7; k <= 260; ++k) // several batches and a short last one
        rows.push_back({k, QString("r%1").arg(k), k * 2});
    QString error;
    ASSERT_TRUE(BatchInsert(cnx, "LOAD_T", {"K", "T", "N"}, rows, &error)) << error.toStdString();

    ado::Query q(data.ADOCnx);
    q.setSql("SELECT K, T, N FROM LOAD_T ORDER BY K");
    q.open();
    size_t i = 0;
    for (; !q.eof(); q.next(), ++i) {
        ASSERT_LT(i, rows.size());
        EXPECT_EQ(q.field(0).asInteger(), rows[i][0].toInt());
        if (i == 4) { // only a null text stays null; an empty one is the engine's own business
            EXPECT_TRUE(q.field(1).isNull()) << i;
        } else if (i != 5) {
            EXPECT_EQ(q.field(1).asString(), rows[i][1].toString()) << i;
        }
        EXPECT_EQ(q.field(2).isNull(), rows[i][2].isNull()) << i;
        if (!rows[i][2].isNull()) {
            EXPECT_EQ(q.field(2).asInteger(), rows[i][2].toInt()) << i;
        }
    }
    EXPECT_EQ(i, rows.size());

    // A duplicate key fails the load with the engine's message.
    error.clear();
    EXPECT_FALSE(BatchInsert(cnx, "LOAD_T", {"K", "T", "N"},
                             {{300, QString("a"), 1}, {1, QString("b"), 2}}, &error));
    EXPECT_FALSE(error.isEmpty());
}

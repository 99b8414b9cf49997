// The fleet's pieces that are easy to get subtly wrong: which broker
// addresses are refused, what a station's state reads back as (and what a
// console drops from a hostile one), the outbox across restarts and when
// full, the console's board as messages arrive out of order or twice, and
// when the station's side says its state may have moved.
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include "fleet/brokeraddress.h"
#include "fleet/fleetboard.h"
#include "fleet/outbox.h"
#include "fleet/panelstationsource.h"
#include "fleet/stationstate.h"
#include "keying/transmitholder.h"
#include "panel/tavrinview.h"
#include "radiowatch/silencewatch.h"
#include "support/viewharness.h"
#include "txlog/stationrecord.h"

namespace {

QByteArray Json(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

QJsonObject Transmission(const char* start, const char* end)
{
    return {{"start_utc", start}, {"frequency_khz", "7035.25"}, {"mode", "USB"}, {"who", "the panel"},
            {"began", "Xmit"}, {"end_utc", end}, {"duration_s", *end ? "1.000" : ""}, {"ended", *end ? "Receive" : ""}};
}

QStringList Starts(const CFleetBoard& board, const QString& name)
{
    QStringList starts;
    for (const QJsonValue& entry : board.Stations().value(name).toObject().value("transmissions").toArray())
        starts << entry.toObject().value("start_utc").toString() + (entry.toObject().value("end_utc").toString().isEmpty() ? "" : "+");
    return starts;
}

// A started panel read as a station: the radio on LSB at 7035.25 kHz.
struct Station {
    Station()
    {
        harness.Start();
        holder.Follow(harness.View());
        harness.Feed("F0703525 M2 A3 U \n");
        QObject::connect(&source, &CStationSource::MayHaveChanged, [this] { ++told; });
    }
    QByteArray channelFile = ViewHarness::MinimalChannelFile();
    ViewHarness harness{&channelFile};
    CSilenceWatch silence{harness.View()};
    CTransmitHolder holder{&harness.View()};
    CStationRecord record{harness.View(), holder};
    CPanelStationSource source{harness.View(), silence, holder, record, nullptr};
    int told = 0;
};

} // namespace

class FleetTest : public QObject {
    Q_OBJECT
private slots:
    void brokerAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("taken");  // the address as read back; empty: refused
        QTest::newRow("TLS, default port") << "mqtts://broker.example.net" << "mqtts://broker.example.net:8883";
        QTest::newRow("TLS, own port") << "mqtts://broker.example.net:9883/" << "mqtts://broker.example.net:9883";
        QTest::newRow("TLS, IPv6") << "mqtts://[2001:db8::7]:8883" << "mqtts://[2001:db8::7]:8883";
        QTest::newRow("plain, this computer") << "mqtt://localhost" << "mqtt://localhost:1883";
        QTest::newRow("plain, loopback address") << "mqtt://127.0.0.1:1884" << "mqtt://127.0.0.1:1884";
        QTest::newRow("plain, IPv6 loopback") << "mqtt://[::1]:1883" << "mqtt://[::1]:1883";
        QTest::newRow("plain, elsewhere") << "mqtt://broker.example.net" << "";
        QTest::newRow("plain, private address") << "mqtt://192.168.1.2" << "";
        QTest::newRow("another scheme") << "https://broker.example.net" << "";
        QTest::newRow("no host") << "mqtts://:8883" << "";
        QTest::newRow("a password in it") << "mqtts://user:secret@broker.example.net" << "";
        QTest::newRow("a query") << "mqtts://broker.example.net?tls=0" << "";
        QTest::newRow("port 0") << "mqtts://broker.example.net:0" << "";
    }
    void brokerAddresses()
    {
        QFETCH(QString, url);
        QFETCH(QString, taken);
        QString problem;
        const std::optional<BrokerAddress> address = ParseBrokerAddress(url, problem);
        QCOMPARE(address ? address->Url() : QString(), taken);
        QCOMPARE(problem.isEmpty(), !taken.isEmpty());
    }

    void stateReadsBack()
    {
        StationState state;
        state.frequencyKhz = 7035.25;
        state.mode = "LSB";
        state.agc = "Fast";
        state.transmitting = true;
        state.holder = "web operator alice 127.0.0.1";
        state.link = "radio silent";
        state.operators = {"alice", "bob"};
        state.webPanel = "https://station.example.net:8443/";
        const QDateTime now = QDateTime::fromString("2026-12-09T10:00:00.000Z", Qt::ISODateWithMs);
        const QJsonObject json = state.ToJson(now, now.addSecs(-60));
        QCOMPARE(json.value("time").toString(), QString("2026-12-09T10:00:00.000Z"));
        QCOMPARE(json.value("since").toString(), QString("2026-12-09T09:59:00.000Z"));
        QCOMPARE(json.value("heard").toBool(true), false);
        QCOMPARE(StationState::FromJson(QJsonDocument::fromJson(Json(json)).object()), state);
        QCOMPARE(StationState().ToJson(now, now).value("frequency_khz").isNull(), true);
    }

    void hostileState_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("read");
        QTest::newRow("a script for a web panel") << QJsonObject{{"web_panel", "javascript:alert(1)"}} << "web" << "";
        QTest::newRow("plain http for a web panel") << QJsonObject{{"web_panel", "http://x/"}} << "web" << "";
        QTest::newRow("not heard, no reason") << QJsonObject{{"heard", false}} << "link" << "radio silent";
        QTest::newRow("a very long mode") << QJsonObject{{"mode", QString(5000, 'M')}} << "mode" << QString(256, 'M');
        QTest::newRow("a frequency as text") << QJsonObject{{"frequency_khz", "7035"}} << "frequency" << "none";
        QTest::newRow("operators not a list") << QJsonObject{{"operators", "alice"}} << "operators" << "";
    }
    void hostileState()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, field);
        QFETCH(QString, read);
        const StationState state = StationState::FromJson(json);
        const QString got = field == "web"         ? state.webPanel
                            : field == "link"      ? state.link
                            : field == "mode"      ? state.mode
                            : field == "operators" ? state.operators.join(',')
                                                   : (state.frequencyKhz ? QString::number(*state.frequencyKhz) : "none");
        QCOMPARE(got, read);
    }

    void outboxAcrossRestarts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("fleet-outbox.jsonl");
        QString why;
        {
            COutbox outbox;
            QVERIFY(outbox.Open(path, why));
            QCOMPARE(outbox.Add("transmissions", {{"start_utc", "a"}}), quint64(1));
            QCOMPARE(outbox.Add("access", {{"event", "b"}}), quint64(2));
            QCOMPARE(outbox.Add("transmissions", {{"start_utc", "c"}}), quint64(3));
            outbox.Sent(2);
        }
        QCOMPARE(QFile(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        {
            // A line the disk took only in part, as a power cut leaves it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            file.write("{\"n\":4,\"topic\":\"acc");
        }
        COutbox outbox;
        QVERIFY(outbox.Open(path, why));
        QCOMPARE(std::vector<quint64>({outbox.Owed().begin()->first, std::next(outbox.Owed().begin())->first}),
                 std::vector<quint64>({1, 3}));
        QCOMPARE(outbox.Owed().size(), size_t(2));
        QCOMPARE(outbox.Owed().at(3).payload.value("start_utc").toString(), QString("c"));
        QCOMPARE(outbox.Owed().at(3).payload.value("n").toInt(), 3);
        QVERIFY(outbox.Add("access", {}) >= 4);
        outbox.Sent(1);
        outbox.Sent(3);
        // Numbers go on after everything was delivered and the file begun anew.
        const quint64 next = outbox.Add("access", {});
        COutbox again;
        QVERIFY(again.Open(path, why));
        QVERIFY(again.Add("access", {}) > next);
    }

    void outboxWhenFull()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("fleet-outbox.jsonl");
        QString why;
        {
            COutbox outbox(3);
            QVERIFY(outbox.Open(path, why));
            for (int i = 0; i < 5; ++i)
                outbox.Add("access", {{"event", QString::number(i)}});
            QCOMPARE(outbox.NotSent(), quint64(2));
            QCOMPARE(outbox.Owed().begin()->second.payload.value("event").toString(), QString("2"));
        }
        COutbox outbox(3);
        QVERIFY(outbox.Open(path, why));
        QCOMPARE(outbox.NotSent(), quint64(2));
        QCOMPARE(outbox.Owed().size(), size_t(3));
        outbox.NotSentTold(2);
        COutbox told(3);
        QVERIFY(told.Open(path, why));
        QCOMPARE(told.NotSent(), quint64(0));
    }

    void boardTakes_data()
    {
        QTest::addColumn<QByteArray>("topic");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("taken");
        QTest::newRow("status") << QByteArray("tavrin/alpha/status") << QByteArray("online") << true;
        QTest::newRow("status, other word") << QByteArray("tavrin/alpha/status") << QByteArray("maybe") << false;
        QTest::newRow("state") << QByteArray("tavrin/alpha/state") << Json({{"mode", "USB"}}) << true;
        QTest::newRow("state, not JSON") << QByteArray("tavrin/alpha/state") << QByteArray("{") << false;
        QTest::newRow("deeper topic") << QByteArray("tavrin/alpha/state/x") << Json({}) << false;
        QTest::newRow("other root") << QByteArray("elsewhere/alpha/state") << Json({}) << false;
        QTest::newRow("wildcard name") << QByteArray("tavrin/+/state") << Json({}) << false;
        QTest::newRow("unknown leaf") << QByteArray("tavrin/alpha/command") << Json({}) << false;
        QTest::newRow("too large") << QByteArray("tavrin/alpha/state")
                                   << Json({{"mode", QString(CFleetBoard::kLargestMessage, 'x')}}) << false;
    }
    void boardTakes()
    {
        QFETCH(QByteArray, topic);
        QFETCH(QByteArray, payload);
        QFETCH(bool, taken);
        CFleetBoard board;
        QCOMPARE(board.Take(topic, payload, false), taken);
        QCOMPARE(board.Count(), taken ? 1 : 0);
    }

    void boardTransmissionsInOrderOnce()
    {
        CFleetBoard board;
        const auto take = [&board](const QJsonObject& entry) {
            QVERIFY(board.Take("tavrin/alpha/transmissions", Json(entry), false));
        };
        take(Transmission("2026-12-09T10:00:00.000Z", ""));
        take(Transmission("2026-12-09T10:00:00.000Z", "2026-12-09T10:00:01.000Z"));
        // Delivered again after a reconnection: its end is kept.
        take(Transmission("2026-12-09T10:00:00.000Z", ""));
        take(Transmission("2026-12-09T09:00:00.000Z", "2026-12-09T09:00:01.000Z"));
        for (int minute = 1; minute <= 5; ++minute)
            take(Transmission(qPrintable(QString("2026-12-09T10:0%1:00.000Z").arg(minute)), ""));
        QCOMPARE(Starts(board, "alpha"),
                 QStringList({"2026-12-09T10:05:00.000Z", "2026-12-09T10:04:00.000Z", "2026-12-09T10:03:00.000Z",
                              "2026-12-09T10:02:00.000Z", "2026-12-09T10:01:00.000Z"}));
        CFleetBoard again;
        QVERIFY(again.Take("tavrin/alpha/transmissions", Json(Transmission("2026-12-09T10:00:00.000Z", "2026-12-09T10:00:01.000Z")), false));
        QVERIFY(again.Take("tavrin/alpha/transmissions", Json(Transmission("2026-12-09T10:00:00.000Z", "")), false));
        QCOMPARE(Starts(again, "alpha"), QStringList({"2026-12-09T10:00:00.000Z+"}));
    }

    void boardSince_data()
    {
        QTest::addColumn<bool>("retained");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("since");
        QTest::addColumn<bool>("before");
        // A live change is as old as its arrival; a retained one is older.
        QTest::newRow("online now") << false << QByteArray("online") << "2026-12-09T12:00:00.000Z" << false;
        QTest::newRow("offline now") << false << QByteArray("offline") << "2026-12-09T12:00:00.000Z" << false;
        QTest::newRow("retained online") << true << QByteArray("online") << "2026-12-09T08:00:00.000Z" << false;
        QTest::newRow("retained offline") << true << QByteArray("offline") << "2026-12-09T11:00:00.000Z" << true;
    }
    void stationTellsWhatItsStateHolds_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<bool>("told");
        QTest::addColumn<QString>("state");  // frequency mode AGC transmitting
        const QString same = "7035.25 LSB Medium no";
        QTest::newRow("the same report again") << QByteArray("F0703525 M2 A3 U \n") << false << same;
        QTest::newRow("a switch") << QByteArray("(0 I1 \n") << false << same;
        QTest::newRow("the meter") << QByteArray("D4 \n") << false << same;
        QTest::newRow("a new frequency") << QByteArray("F1420000 \n") << true << "14200 LSB Medium no";
        QTest::newRow("a new mode") << QByteArray("M1 \n") << true << "7035.25 USB Medium no";
        QTest::newRow("a new AGC") << QByteArray("A4 \n") << true << "7035.25 LSB Fast no";
        QTest::newRow("the radio transmitting") << QByteArray("K \n") << true << "7035.25 LSB Medium yes";
    }
    void stationTellsWhatItsStateHolds()
    {
        QFETCH(QByteArray, report);
        QFETCH(bool, told);
        QFETCH(QString, state);
        Station station;
        station.told = 0;
        station.harness.Feed(report);
        QCOMPARE(station.told > 0, told);
        const StationState now = station.source.Now();
        QCOMPARE(QStringLiteral("%1 %2 %3 %4")
                     .arg(now.frequencyKhz.value_or(-1))
                     .arg(now.mode, now.agc, now.transmitting ? "yes" : "no"),
                 state);
        QVERIFY(now.Heard());
    }

    void stationTellsSilenceTheRadioHeardAgainAndItsPortLost()
    {
        Station station;
        station.silence.SetSpan(std::chrono::milliseconds(300));
        station.told = 0;
        QTRY_COMPARE(station.source.Now().link, QStringLiteral("radio silent"));
        QVERIFY(station.told > 0);
        station.told = 0;
        station.harness.Feed("U \n");
        QCOMPARE(station.source.Now().link, QString());
        QVERIFY(station.told > 0);
        station.told = 0;
        station.harness.Port().Vanish();
        QTRY_VERIFY(station.told > 0);
        QCOMPARE(station.source.Now().link, QStringLiteral("port closed"));
    }

    void boardSince()
    {
        QFETCH(bool, retained);
        QFETCH(QByteArray, status);
        QFETCH(QString, since);
        QFETCH(bool, before);
        const QDateTime noon = QDateTime::fromString("2026-12-09T12:00:00.000Z", Qt::ISODateWithMs);
        CFleetBoard board(noon.addSecs(-3600));
        QVERIFY(board.Take("tavrin/alpha/state",
                           Json({{"time", "2026-12-09T11:00:00.000Z"}, {"since", "2026-12-09T08:00:00.000Z"}}), true,
                           noon));
        QVERIFY(board.Take("tavrin/alpha/status", status, retained, noon));
        const QJsonObject alpha = board.Stations().value("alpha").toObject();
        QCOMPARE(alpha.value("since").toString(), since);
        QCOMPARE(alpha.value("since_before").toBool(), before);
        QCOMPARE(alpha.value("online").toBool(), status == "online");
    }
};

QTEST_MAIN(FleetTest)
#include "test_fleet.moc"

// The browser display's server over a real loopback socket: what it serves and to whom, what it
// does with frames a browser would never send, and that one bad peer never stops it serving.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <deque>
#include <string>
#include <vector>

#include "client_web.h"
#include "platform/web/web_serveur.h"

namespace {

using plat::web::Serveur;
using webtest::Client;
using webtest::Trame;

const std::string kPage = "<!doctype html><title>vek</title><p>page de test</p>";

// Waits (on the server's own signal, at most about 3 s) until no page controls.
bool attendreDepart(Serveur& serveur) {
    std::deque<std::vector<uint8_t>> recus;
    for (int i = 0; i < 300 && serveur.connecte(); ++i) serveur.recevoir(10, recus);
    return !serveur.connecte();
}

class ServeurWeb : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::internal::CaptureStderr();
        ASSERT_TRUE(serveur.demarrer("127.0.0.1:0", kPage));
        journal = testing::internal::GetCapturedStderr();
        adresse = webtest::lireUrl(serveur.url());
        ASSERT_GT(adresse.port, 0);
        hote = adresse.hote + ":" + std::to_string(adresse.port);
        origine = "http://" + hote;
    }

    std::string cible() const { return "/?t=" + adresse.jeton; }

    // An HTTP request on a connection of its own: the whole answer.
    std::string demander(const std::string& requete) {
        Client c(adresse.port);
        EXPECT_TRUE(c.valide());
        c.ecrire(requete);
        return c.reponse();
    }

    // The upgrade as the page makes it, then a first message, which the server has once the
    // connection is its controlling page.
    bool etablir(Client& c) {
        if (c.poignee(cible(), hote, origine) != 101) return false;
        c.envoyer(webtest::kBinaire, {'H'});
        std::deque<std::vector<uint8_t>> recus;
        return serveur.recevoir(3000, recus) && recus.size() == 1 &&
               recus.front() == std::vector<uint8_t>{'H'} && serveur.connecte();
    }

    bool attendreDepart() { return ::attendreDepart(serveur); }

    // The server still does its work: a new page is accepted and its messages arrive.
    void serventEncore() {
        ASSERT_TRUE(attendreDepart());
        Client c(adresse.port);
        ASSERT_TRUE(etablir(c));
        ASSERT_TRUE(serveur.envoyer({'P', 'O', 'K'}));
        std::vector<uint8_t> m;
        ASSERT_TRUE(c.message(m));
        EXPECT_EQ(m, (std::vector<uint8_t>{'P', 'O', 'K'}));
    }

    Serveur serveur;
    webtest::Adresse adresse;
    std::string hote, origine, journal;
};

TEST_F(ServeurWeb, TheUrlCarriesARandomTokenOfThirtyTwoHexDigits) {
    EXPECT_EQ(adresse.hote, "127.0.0.1");
    ASSERT_EQ(adresse.jeton.size(), 32u);
    EXPECT_EQ(adresse.jeton.find_first_not_of("0123456789abcdef"), std::string::npos);
    Serveur autre;
    ASSERT_TRUE(autre.demarrer("127.0.0.1:0", kPage));
    EXPECT_NE(webtest::lireUrl(autre.url()).jeton, adresse.jeton);
    EXPECT_EQ(journal, "") << "the server says nothing while all goes well";
}

TEST_F(ServeurWeb, ThePageIsServedOnlyAtItsPathWithTheToken) {
    const std::string j = adresse.jeton;
    const struct {
        std::string cible;
        int statut;
    } kCas[] = {
        {"/?t=" + j, 200},
        {"/?x=1&t=" + j, 200},
        {"/", 403},
        {"/?t=", 403},
        {"/?t=" + j.substr(0, 31), 403},       // one digit short
        {"/?t=" + j + "0", 403},               // one digit more
        {"/?t=" + std::string(32, '0'), 403},  // the right length, the wrong digits
        {"/?t=" + std::string(400, 'a'), 403}, // longer than the server reads
        {"/autre?t=" + j, 404},
        {"/favicon.ico", 404},
        {"/../etc/passwd?t=" + j, 404},
    };
    for (const auto& c : kCas) {
        const std::string r =
            demander("GET " + c.cible + " HTTP/1.1\r\nHost: " + hote + "\r\n\r\n");
        EXPECT_EQ(Client::statut(r), c.statut) << c.cible << "\n" << r;
        const bool page = r.size() >= kPage.size() &&
                          r.compare(r.size() - kPage.size(), kPage.size(), kPage) == 0;
        EXPECT_EQ(page, c.statut == 200) << c.cible;
    }
}

TEST_F(ServeurWeb, ThePageComesWithHeadersThatKeepItToItself) {
    const std::string r = demander("GET " + cible() + " HTTP/1.1\r\nHost: " + hote + "\r\n\r\n");
    ASSERT_EQ(Client::statut(r), 200) << r;
    EXPECT_EQ(Client::entete(r, "content-type"), "text/html; charset=utf-8");
    EXPECT_EQ(Client::entete(r, "content-length"), std::to_string(kPage.size()));
    EXPECT_EQ(Client::entete(r, "cache-control"), "no-store");
    EXPECT_EQ(Client::entete(r, "referrer-policy"), "no-referrer");
    EXPECT_EQ(Client::entete(r, "x-content-type-options"), "nosniff");
    EXPECT_EQ(Client::entete(r, "x-frame-options"), "DENY");
    EXPECT_NE(Client::entete(r, "content-security-policy").find("default-src 'none'"),
              std::string::npos);
}

TEST_F(ServeurWeb, TheSocketIsOpenedOnlyByThePageOfThisServer) {
    const std::string loc = "http://localhost:" + std::to_string(adresse.port);
    const struct {
        std::string cible, hote, origine;
        bool accepte;
    } kCas[] = {
        {cible(), hote, origine, true},
        {cible(), "localhost:" + std::to_string(adresse.port), loc, true}, // the same loopback
        {"/", hote, origine, false},
        {"/?t=" + std::string(32, 'f'), hote, origine, false},
        {cible(), hote, "", false},                              // no Origin
        {cible(), hote, "http://evil.example", false},           // another site
        {cible(), hote, "https://" + hote, false},               // another scheme
        {cible(), hote, origine + ".evil.example", false},       // a suffix
        {cible(), "evil.example", "http://evil.example", false}, // DNS rebinding
        {cible(), "localhost:1", "http://localhost:1", false},   // another port
        {cible(), "127.0.0.2:" + std::to_string(adresse.port),
         "http://127.0.0.2:" + std::to_string(adresse.port), false}, // another address
    };
    for (const auto& c : kCas) {
        {
            Client client(adresse.port);
            const int statut = client.poignee(c.cible, c.hote, c.origine);
            EXPECT_EQ(statut == 101, c.accepte) << c.hote << " " << c.origine << ": " << statut;
            if (c.accepte) {
                client.envoyer(webtest::kBinaire, {'H'});
                std::deque<std::vector<uint8_t>> recus;
                EXPECT_TRUE(serveur.recevoir(3000, recus));
            } else {
                EXPECT_FALSE(serveur.connecte());
            }
        }
        ASSERT_TRUE(attendreDepart());
    }
}

TEST_F(ServeurWeb, ASecondPageIsRefusedWhileTheFirstControls) {
    Client premiere(adresse.port);
    ASSERT_TRUE(etablir(premiere));
    {
        Client seconde(adresse.port);
        EXPECT_NE(seconde.poignee(cible(), hote, origine), 101);
    }
    // The first one is still served.
    ASSERT_TRUE(serveur.envoyer({1, 2, 3}));
    std::vector<uint8_t> m;
    ASSERT_TRUE(premiere.message(m));
    EXPECT_EQ(m, (std::vector<uint8_t>{1, 2, 3}));
    // Once it closes properly, another page takes over.
    ASSERT_TRUE(premiere.envoyer(webtest::kFermer, {0x03, 0xE8}));
    serventEncore();
}

TEST_F(ServeurWeb, MessagesFromThePageArriveWholeAndInOrder) {
    Client c(adresse.port);
    ASSERT_TRUE(etablir(c));
    std::vector<uint8_t> grand(60000);
    for (size_t i = 0; i < grand.size(); ++i) grand[i] = uint8_t(i * 7);
    ASSERT_TRUE(c.envoyer(webtest::kBinaire, {'K', 1, 2}));
    ASSERT_TRUE(c.envoyer(webtest::kTexte, {'t', 'x', 't'})); // the page sends no text frames
    ASSERT_TRUE(c.envoyer(webtest::kBinaire, {'a', 'b'}, false));
    ASSERT_TRUE(c.envoyer(webtest::kPing, {'?'})); // a control frame between fragments
    ASSERT_TRUE(c.envoyer(webtest::kSuite, {'c'}, false));
    ASSERT_TRUE(c.envoyer(webtest::kSuite, {'d'}, true));
    ASSERT_TRUE(c.envoyer(webtest::kBinaire, grand));
    ASSERT_TRUE(c.envoyer(webtest::kBinaire, {}));
    Trame pong;
    ASSERT_TRUE(c.lire(pong));
    EXPECT_EQ(pong.code, webtest::kPong);
    EXPECT_EQ(pong.octets, std::vector<uint8_t>{'?'});
    std::deque<std::vector<uint8_t>> recus;
    while (recus.size() < 4 && serveur.recevoir(3000, recus)) {}
    ASSERT_EQ(recus.size(), 4u);
    EXPECT_EQ(recus[0], (std::vector<uint8_t>{'K', 1, 2}));
    EXPECT_EQ(recus[1], (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
    EXPECT_EQ(recus[2], grand);
    EXPECT_TRUE(recus[3].empty());
    EXPECT_FALSE(serveur.recevoir(0, recus)) << "nothing else, and no wait";
}

TEST_F(ServeurWeb, AMessageOfMoreThanSixtyFourKilobytesClosesOnlyItsConnection) {
    const struct {
        const char* cas;
        std::vector<std::vector<uint8_t>> fragments;
    } kCas[] = {
        {"one frame", {std::vector<uint8_t>(64 * 1024 + 1, 'x')}},
        {"fragments", {std::vector<uint8_t>(40000, 'x'), std::vector<uint8_t>(40000, 'y')}},
    };
    for (const auto& cas : kCas) {
        Client c(adresse.port);
        ASSERT_TRUE(etablir(c)) << cas.cas;
        for (size_t i = 0; i < cas.fragments.size(); ++i)
            c.envoyer(i == 0 ? webtest::kBinaire : webtest::kSuite, cas.fragments[i],
                      i + 1 == cas.fragments.size());
        EXPECT_TRUE(c.fermeParLeServeur()) << cas.cas;
        std::deque<std::vector<uint8_t>> recus;
        EXPECT_FALSE(serveur.recevoir(0, recus)) << cas.cas << ": nothing of it is handed on";
        serventEncore();
    }
    // Exactly the limit is still a message.
    Client c(adresse.port);
    ASSERT_TRUE(etablir(c));
    ASSERT_TRUE(c.envoyer(webtest::kBinaire, std::vector<uint8_t>(64 * 1024, 'z')));
    std::deque<std::vector<uint8_t>> recus;
    ASSERT_TRUE(serveur.recevoir(3000, recus));
    EXPECT_EQ(recus.front().size(), 64u * 1024);
}

TEST_F(ServeurWeb, AFrameThatClaimsTerabytesIsCutOffAtTheLimit) {
    Client c(adresse.port);
    ASSERT_TRUE(etablir(c));
    ASSERT_TRUE(c.envoyerEntete(webtest::kBinaire, uint64_t(1) << 40));
    c.ecrire(std::string(70000, 'x')); // may fail half way once the server has closed
    EXPECT_TRUE(c.fermeParLeServeur());
    serventEncore();
}

// The library takes a frame without a mask as it is (the protocol wants the connection closed;
// the mask only protects proxies between a browser and the server, and there are none on this
// path). What matters here: the frame is read by the length it gives, so that what follows it
// is still read as frames.
TEST_F(ServeurWeb, AnUnmaskedFrameIsReadByItsLengthAndTheNextFramesStillParse) {
    Client c(adresse.port);
    ASSERT_TRUE(etablir(c));
    ASSERT_TRUE(c.envoyer(webtest::kBinaire, {'U', 1, 2, 3}, true, false));
    ASSERT_TRUE(c.envoyer(webtest::kBinaire, {'K', 9}));
    std::deque<std::vector<uint8_t>> recus;
    while (recus.size() < 2 && serveur.recevoir(3000, recus)) {}
    ASSERT_EQ(recus.size(), 2u);
    EXPECT_EQ(recus[0], (std::vector<uint8_t>{'U', 1, 2, 3}));
    EXPECT_EQ(recus[1], (std::vector<uint8_t>{'K', 9}));
}

TEST_F(ServeurWeb, GarbageAndHalfRequestsDoNotStopTheServer) {
    const std::string kDechets[] = {
        std::string("\x00\xff\x16\x03\x01garbage\r\n\r\n", 16),
        "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", // a TLS hello
        "GET\r\n\r\n",
        "GET / HTTP/9.9\r\n\r\n",
        "GET /?t=" + adresse.jeton + " HTTP/1.1\r\nHost: " + std::string(10000, 'h') + "\r\n\r\n",
    };
    for (const std::string& d : kDechets) {
        Client c(adresse.port);
        c.ecrire(d);
        const std::string r = c.reponse();
        EXPECT_NE(Client::statut(r), 200) << r;
    }
    // Connections that never finish their request, or their frame, hold nothing up.
    Client muette(adresse.port), demiRequete(adresse.port), demiTrame(adresse.port);
    ASSERT_TRUE(muette.valide());
    demiRequete.ecrire("GET " + cible() + " HTTP/1.1\r\nHost: ");
    ASSERT_TRUE(etablir(demiTrame));
    demiTrame.ecrire(std::string("\x82\x85\x01\x02", 4)); // half a header
    const std::string r = demander("GET " + cible() + " HTTP/1.1\r\nHost: " + hote + "\r\n\r\n");
    EXPECT_EQ(Client::statut(r), 200);
}

TEST_F(ServeurWeb, APageThatVanishesIsForgottenAndAnotherComes) {
    {
        Client c(adresse.port);
        ASSERT_TRUE(etablir(c));
        c.ecrire(std::string("\x82\x85", 2)); // gone in the middle of a frame, no close frame
    }
    EXPECT_TRUE(attendreDepart());
    EXPECT_FALSE(serveur.envoyer({1})) << "nothing is queued for a page that is gone";
    EXPECT_EQ(serveur.enAttente(), 0u);
    serventEncore();
}

TEST_F(ServeurWeb, ThePageGetsEveryMessageInOrderAndTheQueueEmpties) {
    EXPECT_FALSE(serveur.envoyer({1})) << "no page yet";
    Client c(adresse.port);
    ASSERT_TRUE(etablir(c));
    EXPECT_TRUE(serveur.nouvellePage());
    EXPECT_FALSE(serveur.nouvellePage()) << "said once";
    std::vector<std::vector<uint8_t>> envoyes;
    for (size_t n : {1u, 125u, 126u, 65535u, 65536u, 1u << 20})
        envoyes.emplace_back(n, uint8_t(n % 251));
    envoyes.back()[12345] = 99;
    for (const auto& m : envoyes) ASSERT_TRUE(serveur.envoyer(m));
    for (const auto& attendu : envoyes) {
        std::vector<uint8_t> m;
        ASSERT_TRUE(c.message(m));
        EXPECT_EQ(m, attendu) << attendu.size();
    }
    serveur.vider(3000);
    EXPECT_EQ(serveur.enAttente(), 0u);
}

TEST_F(ServeurWeb, ClosingThePageTellsItWhy) {
    Client c(adresse.port);
    ASSERT_TRUE(etablir(c));
    serveur.fermerPage("L'application est terminée.");
    EXPECT_FALSE(serveur.connecte());
    Trame t;
    ASSERT_TRUE(c.lire(t));
    EXPECT_EQ(t.code, webtest::kFermer);
    ASSERT_GE(t.octets.size(), 2u);
    EXPECT_EQ((t.octets[0] << 8) | t.octets[1], 1001); // going away
    EXPECT_EQ(std::string(t.octets.begin() + 2, t.octets.end()), "L'application est terminée.");
    serveur.fermerPage("sans page"); // no page: nothing to do, no wait
    serventEncore();
}

TEST_F(ServeurWeb, StoppingClosesThePageAndTheServerStartsAgain) {
    Client c(adresse.port);
    ASSERT_TRUE(etablir(c));
    serveur.arreter();
    EXPECT_FALSE(serveur.connecte());
    EXPECT_TRUE(c.fermeParLeServeur());
    Client refuse(adresse.port);
    EXPECT_FALSE(refuse.valide()) << "nothing listens any more";
    ASSERT_TRUE(serveur.demarrer("127.0.0.1:0", kPage));
    adresse = webtest::lireUrl(serveur.url());
    hote = adresse.hote + ":" + std::to_string(adresse.port);
    origine = "http://" + hote;
    serventEncore();
}

TEST_F(ServeurWeb, ABusyPortOrABadAddressIsRefusedWithAReason) {
    Serveur second;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(second.demarrer("127.0.0.1:" + std::to_string(adresse.port), kPage));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot listen on 127.0.0.1:"),
              std::string::npos);
    for (const char* a : {"", ":8080", "127.0.0.1:", "127.0.0.1:http", "127.0.0.1:80x",
                          "127.0.0.1:-1", "127.0.0.1:65536", "[]:80"}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(second.demarrer(a, kPage)) << a;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("bad address"), std::string::npos)
            << a;
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(second.demarrer("a..b:0", kPage)) << "a name no resolver asks about";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("unknown host in 'a..b:0'"),
              std::string::npos);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(second.demarrer("192.0.2.1:0", kPage)) << "an address of no interface here";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot listen"), std::string::npos);
    // The first server is untouched by all that.
    const std::string r = demander("GET " + cible() + " HTTP/1.1\r\nHost: " + hote + "\r\n\r\n");
    EXPECT_EQ(Client::statut(r), 200);
}

// The server listens on the address it is given and on no other: asked for 127.0.0.1, it is not
// reachable at 127.0.0.2 (the same loopback interface), let alone from the network.
TEST(ServeurWebAdresse, OnlyTheAddressAskedForListens) {
    const struct {
        const char* demande;
        const char* montre; // the host of the URL
        bool a127_0_0_2;
    } kCas[] = {
        {"127.0.0.1:0", "127.0.0.1", false},
        {"127.0.0.2:0", "127.0.0.2", true},
        {"0.0.0.0:0", "0.0.0.0", true}, // every interface, when it is asked for
    };
    for (const auto& c : kCas) {
        Serveur s;
        ASSERT_TRUE(s.demarrer(c.demande, kPage)) << c.demande;
        const webtest::Adresse a = webtest::lireUrl(s.url());
        EXPECT_EQ(a.hote, c.montre) << c.demande;
        Client ailleurs(a.port, "127.0.0.2");
        EXPECT_EQ(ailleurs.valide(), c.a127_0_0_2) << c.demande;
        Client la(a.port, c.a127_0_0_2 ? "127.0.0.2" : "127.0.0.1");
        la.ecrire("GET /?t=" + a.jeton + " HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_EQ(Client::statut(la.reponse()), 200) << c.demande;
    }
    // A name: the URL shows the address it was given, one of the loopback's.
    Serveur s;
    ASSERT_TRUE(s.demarrer("localhost:0", kPage));
    const std::string h = webtest::lireUrl(s.url()).hote;
    EXPECT_TRUE(h == "127.0.0.1" || h == "[::1]") << s.url();
}

// Listening on every interface, the page may come by any address of this machine named by its
// digits. A name other than localhost stays refused: it could be anyone's, rebound to this
// machine.
TEST(ServeurWebAdresse, OnEveryInterfaceThePageComesByAnyAddressOfTheMachine) {
    Serveur s;
    ASSERT_TRUE(s.demarrer("0.0.0.0:0", kPage));
    const webtest::Adresse a = webtest::lireUrl(s.url());
    const std::string p = ":" + std::to_string(a.port);
    const struct {
        std::string hote;
        bool accepte;
    } kCas[] = {
        {"127.0.0.2" + p, true}, {"192.0.2.7" + p, true},     {"[::1]" + p, true},
        {"localhost" + p, true}, {"evil.example" + p, false}, {"127.0.0.2:1", false},
        {"127.0.0.2", false},    {"[::1" + p, false},         {"1.2.3" + p, false},
    };
    for (const auto& c : kCas) {
        {
            Client client(a.port, "127.0.0.2");
            EXPECT_EQ(client.poignee("/?t=" + a.jeton, c.hote, "http://" + c.hote) == 101,
                      c.accepte)
                << c.hote;
        }
        ASSERT_TRUE(attendreDepart(s));
    }
}

TEST(ServeurWebIpv6, TheLoopbackOfIpv6IsServedWithItsAddressInBrackets) {
    Serveur s;
    testing::internal::CaptureStderr();
    const bool demarre = s.demarrer("[::1]:0", kPage);
    const std::string journal = testing::internal::GetCapturedStderr();
    if (!demarre) GTEST_SKIP() << "no IPv6 loopback here: " << journal;
    ASSERT_EQ(s.url().rfind("http://[::1]:", 0), 0u) << s.url();
    const webtest::Adresse a = webtest::lireUrl(s.url());
    const std::string hote = "[::1]:" + std::to_string(a.port);
    {
        Client c(a.port, "::1");
        c.ecrire("GET /?t=" + a.jeton + " HTTP/1.1\r\nHost: " + hote + "\r\n\r\n");
        EXPECT_EQ(Client::statut(c.reponse()), 200);
    }
    Client c(a.port, "::1");
    const std::string loc = "localhost:" + std::to_string(a.port);
    EXPECT_EQ(c.poignee("/?t=" + a.jeton, loc, "http://" + loc), 101);
}

} // namespace

// A small client of the browser display's server for the tests, on a real loopback socket: raw
// HTTP requests, the WebSocket handshake, and frames built and read byte by byte, so that a test
// can send what a browser never would. Every read gives up after a few seconds: a test fails, it
// does not hang.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/web/web_ecran.h"

namespace webtest {

// The parts of the URL the server prints: "http://HOST:PORT/?t=TOKEN".
struct Adresse {
    std::string hote; // as in the URL, brackets included for IPv6
    int port = 0;
    std::string jeton;
};
Adresse lireUrl(const std::string& url);

// WebSocket opcodes.
enum : uint8_t {
    kSuite = 0x0,
    kTexte = 0x1,
    kBinaire = 0x2,
    kFermer = 0x8,
    kPing = 0x9,
    kPong = 0xA
};

struct Trame {
    bool fin = true;
    uint8_t code = 0;
    std::vector<uint8_t> octets;
};

// Applies one screen message to the page's copy of the screen, as the page does (mode, palette,
// rectangles; the other messages change nothing); false when the message is malformed or does not
// fit the page.
bool appliquer(const std::vector<uint8_t>& message, plat::web::Image& page);

class Client {
  public:
    // Connects to the port of a numeric address; valide() tells whether it did.
    explicit Client(int port, const char* ip = "127.0.0.1");
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    bool valide() const { return fd_ >= 0; }

    // Writes raw bytes; false when the peer is gone.
    bool ecrire(const std::string& octets);
    // A whole HTTP answer to what was written: the status line, headers and the body of its
    // Content-Length (empty string when the server closed without answering).
    std::string reponse();
    // The status code of an HTTP answer, 0 when there is none.
    static int statut(const std::string& reponse);
    // The value of a header of an answer (lower-case name), empty when absent.
    static std::string entete(const std::string& reponse, const std::string& nom);

    // The WebSocket upgrade of 'cible' ("/?t=..."); the answer's status (101 when accepted, 0 when
    // the server closed without answering).
    int poignee(const std::string& cible, const std::string& hote, const std::string& origine);

    // A frame as a browser sends it (masked) or as it must not (unmasked); 'longueurAnnoncee'
    // overrides the length written in the header (for frames that claim more than they carry).
    bool envoyer(uint8_t code, const std::vector<uint8_t>& octets, bool fin = true,
                 bool masque = true);
    bool envoyerEntete(uint8_t code, uint64_t longueurAnnoncee, bool masque = true);
    // The next frame from the server; false when the connection closed or nothing came.
    bool lire(Trame& trame);
    // The next whole data message (fragments joined, pings answered); false as above.
    bool message(std::vector<uint8_t>& octets);
    // Reads messages up to a frame end, applying them to 'page'; the first byte of each message
    // read goes to 'genres' ("MPRF"). False when the connection ended first or one was malformed.
    bool image(plat::web::Image& page, std::string* genres = nullptr);
    // True when the server closed the connection (after any frames still on the way, which are
    // dropped), false when it is still open after the timeout.
    bool fermeParLeServeur();

  private:
    bool lireOctets(void* ou, size_t n);
    int fd_ = -1;
    std::string tampon_; // bytes read past the end of an HTTP answer
};

} // namespace webtest

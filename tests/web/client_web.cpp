// The tests' client of the browser display's server: blocking reads with a timeout on a loopback
// socket.
#include "client_web.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <zlib.h>

namespace webtest {

// Gives the tests a blocking HTTP and WebSocket client, plus a replay of screen messages onto an
// image. A Client connects in its constructor, then either sends a request and reads the answer,
// or upgrades with poignee() and exchanges frames on the same socket. Incoming data climbs through
// layers: lireOctets() collects exact byte counts, lire() parses one frame, message() joins
// fragments, and image() hands whole messages to appliquer(). Because these share one stream
// position, a read that fails part way leaves the stream out of step with the frames.
Adresse lireUrl(const std::string& url) {
    Adresse a;
    const size_t debut = url.find("//") + 2, chemin = url.find('/', debut);
    const std::string hote = url.substr(debut, chemin - debut);
    // The last colon is the port's, even with an IPv6 host: "[::1]:8080" gives "[::1]" and 8080.
    const size_t deuxPoints = hote.rfind(':');
    a.hote = hote.substr(0, deuxPoints);
    a.port = std::stoi(hote.substr(deuxPoints + 1));
    const size_t t = url.find("?t=");
    if (t != std::string::npos) a.jeton = url.substr(t + 3);
    return a;
}

bool appliquer(const std::vector<uint8_t>& m, plat::web::Image& page) {
    if (m.empty()) return false;
    // Little-endian 16-bit read: bytes 0x80 0x02 give 640. It checks no bounds, so each case tests
    // the message size before calling it.
    auto mot = [&m](size_t i) { return unsigned(m[i] | (m[i + 1] << 8)); };
    switch (m[0]) {
    case plat::web::kMsgMode:
        if (m.size() != 5) return false;
        page.largeur = int(mot(1));
        page.hauteur = int(mot(3));
        // A mode resets every pixel to index 0, so rectangles sent before it are lost.
        page.indices.assign(size_t(page.largeur) * size_t(page.hauteur), 0);
        return true;
    case plat::web::kMsgPalette:
        if (m.size() != 1 + sizeof page.palette) return false;
        std::memcpy(page.palette, m.data() + 1, sizeof page.palette);
        return true;
    case plat::web::kMsgRect: {
        if (m.size() < 9) return false;
        const unsigned x = mot(1), y = mot(3), w = mot(5), h = mot(7);
        // The four values are at most 65535, so the sums cannot wrap in unsigned arithmetic.
        if (x + w > unsigned(page.largeur) || y + h > unsigned(page.hauteur)) return false;
        std::vector<uint8_t> brut(size_t(w) * h);
        // n goes in as the room available and comes out as the bytes written. uncompress() fails
        // on data too long for the rectangle; comparing n afterwards catches data too short.
        uLongf n = uLongf(brut.size());
        if (uncompress(brut.data(), &n, m.data() + 9, uLong(m.size() - 9)) != Z_OK ||
            n != brut.size())
            return false;
        // The rectangle is packed w bytes to a row while the page has its own width, so rows are
        // copied one by one. On a 640-wide page, x=16 and y=32 start at 32 * 640 + 16 = 20496.
        for (unsigned r = 0; r < h; ++r)
            std::memcpy(page.indices.data() + size_t(y + r) * page.largeur + x,
                        brut.data() + size_t(r) * w, w);
        return true;
    }
    // Other types succeed without effect, which lets image() pass the frame end through here
    // before testing for it.
    default:
        return true;
    }
}

Client::Client(int port, const char* ip) {
    sockaddr_in a4{};
    sockaddr_in6 a6{};
    // IPv6 is tried first; a dotted IPv4 address does not parse as one and falls to the second
    // attempt. If both fail, fd_ stays -1.
    const bool v6 = inet_pton(AF_INET6, ip, &a6.sin6_addr) == 1;
    if (!v6 && inet_pton(AF_INET, ip, &a4.sin_addr) != 1) return;
    fd_ = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    timeval delai{5, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
    // Without Nagle's delay, small frames leave at once instead of waiting for earlier data to be
    // acknowledged.
    const int un = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
    a4.sin_family = AF_INET;
    a4.sin_port = htons(uint16_t(port));
    a6.sin6_family = AF_INET6;
    a6.sin6_port = htons(uint16_t(port));
    const int r = v6 ? connect(fd_, reinterpret_cast<sockaddr*>(&a6), sizeof a6)
                     : connect(fd_, reinterpret_cast<sockaddr*>(&a4), sizeof a4);
    if (r != 0) {
        close(fd_);
        // Back to -1 so that valide() reports the failure and the destructor does not close the
        // descriptor again.
        fd_ = -1;
    }
}

Client::~Client() {
    if (fd_ >= 0) close(fd_);
}

bool Client::ecrire(const std::string& octets) {
    size_t fait = 0;
    while (fait < octets.size()) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished
        // peer into an error return instead of a SIGPIPE that would kill the test process.
        const ssize_t n = send(fd_, octets.data() + fait, octets.size() - fait, MSG_NOSIGNAL);
        if (n <= 0) return false;
        fait += size_t(n);
    }
    return true;
}

bool Client::lireOctets(void* ou, size_t n) {
    auto* p = static_cast<char*>(ou);
    const size_t dejaLus = std::min(n, tampon_.size());
    std::memcpy(p, tampon_.data(), dejaLus);
    tampon_.erase(0, dejaLus);
    for (size_t fait = dejaLus; fait < n;) {
        const ssize_t r = recv(fd_, p + fait, n - fait, 0);
        // Zero is a closed connection, negative an error or the five-second timeout.
        if (r <= 0) return false;
        fait += size_t(r);
    }
    return true;
}

std::string Client::reponse() {
    std::string r;
    char c;
    // Reading byte by byte stops exactly after the blank line, leaving the body for the sized read
    // below.
    while (r.find("\r\n\r\n") == std::string::npos) {
        if (!lireOctets(&c, 1)) return r;
        r += c;
    }
    const std::string longueur = entete(r, "content-length");
    if (!longueur.empty()) {
        std::string corps(std::stoul(longueur), '\0');
        if (!corps.empty() && !lireOctets(corps.data(), corps.size())) return r;
        r += corps;
    }
    return r;
}

int Client::statut(const std::string& reponse) {
    // Twelve characters are the least that hold a code: in "HTTP/1.1 403" it starts at offset 9.
    if (reponse.rfind("HTTP/1.", 0) != 0 || reponse.size() < 12) return 0;
    return std::atoi(reponse.c_str() + 9);
}

std::string Client::entete(const std::string& reponse, const std::string& nom) {
    const size_t finEntetes = reponse.find("\r\n\r\n");
    // Starting from the first line break skips the status line. The first matching header wins.
    size_t i = reponse.find("\r\n");
    while (i != std::string::npos && i < finEntetes) {
        const size_t fin = reponse.find("\r\n", i + 2);
        const std::string ligne = reponse.substr(i + 2, fin - i - 2);
        const size_t deuxPoints = ligne.find(':');
        std::string cle = ligne.substr(0, deuxPoints);
        for (char& c : cle) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (deuxPoints != std::string::npos && cle == nom) {
            size_t v = deuxPoints + 1;
            while (v < ligne.size() && ligne[v] == ' ') ++v;
            return ligne.substr(v);
        }
        i = fin;
    }
    return {};
}

int Client::poignee(const std::string& cible, const std::string& hote, const std::string& origine) {
    std::string r = "GET " + cible + " HTTP/1.1\r\nHost: " + hote +
                    "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                    "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Protocol: vek\r\n";
    // An empty origin leaves the header out altogether, so a test can present a request without
    // one.
    if (!origine.empty()) r += "Origin: " + origine + "\r\n";
    if (!ecrire(r + "\r\n")) return 0;
    std::string a;
    char c;
    // Byte by byte again: a frame sent right behind the answer must stay in the socket for lire().
    while (a.find("\r\n\r\n") == std::string::npos) {
        if (!lireOctets(&c, 1)) return 0;
        a += c;
    }
    const int s = statut(a);
    // The key's answer from the protocol's own example: anything else is no WebSocket.
    if (s == 101 && entete(a, "sec-websocket-accept") != "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=") return -1;
    return s;
}

namespace {

const uint8_t kMasque[4] = {0x12, 0x34, 0x56, 0x78};

// A frame's header: FIN and opcode, the length in its shortest form, the masking key.
std::string enteteTrame(uint8_t code, bool fin, uint64_t n, bool masque) {
    std::string e;
    e += char((fin ? 0x80 : 0) | code);
    const char bitMasque = masque ? char(0x80) : 0;
    // Lengths up to 125 fit in the seven bits; 126 and 127 announce two or eight length bytes,
    // high byte first. A masked frame of 300 bytes has 0xFE, 0x01, 0x2C after its first byte.
    if (n < 126) {
        e += char(bitMasque | char(n));
    } else if (n <= 0xFFFF) {
        e += char(bitMasque | 126);
        e += char(n >> 8);
        e += char(n);
    } else {
        e += char(bitMasque | 127);
        for (int i = 7; i >= 0; --i) e += char(n >> (8 * i));
    }
    if (masque) e.append(reinterpret_cast<const char*>(kMasque), 4);
    return e;
}

} // namespace

// Sends no payload: whatever ecrire() sends next is counted by the peer as this frame's content.
bool Client::envoyerEntete(uint8_t code, uint64_t longueur, bool masque) {
    return ecrire(enteteTrame(code, true, longueur, masque));
}

bool Client::envoyer(uint8_t code, const std::vector<uint8_t>& octets, bool fin, bool masque) {
    std::string e = enteteTrame(code, fin, octets.size(), masque);
    for (size_t i = 0; i < octets.size(); ++i)
        e += char(masque ? octets[i] ^ kMasque[i % 4] : octets[i]);
    return ecrire(e);
}

bool Client::lire(Trame& t) {
    uint8_t e[2];
    if (!lireOctets(e, 2)) return false;
    t.fin = (e[0] & 0x80) != 0;
    t.code = e[0] & 0x0F;
    uint64_t n = e[1] & 0x7F;
    if (n == 126 || n == 127) {
        uint8_t l[8];
        const size_t taille = n == 126 ? 2 : 8;
        if (!lireOctets(l, taille)) return false;
        // n still holds the marker 126 or 127, which must not be shifted into the real length.
        n = 0;
        for (size_t i = 0; i < taille; ++i) n = (n << 8) | l[i];
    }
    uint8_t masque[4] = {};
    const bool masquee = (e[1] & 0x80) != 0; // a server never masks; kept to read it anyway
    if (masquee && !lireOctets(masque, 4)) return false;
    t.octets.resize(n);
    if (n > 0 && !lireOctets(t.octets.data(), n)) return false;
    if (masquee)
        for (size_t i = 0; i < n; ++i) t.octets[i] ^= masque[i % 4];
    return true;
}

bool Client::message(std::vector<uint8_t>& octets) {
    octets.clear();
    Trame t;
    while (lire(t)) {
        // A ping may arrive between two fragments; it is answered with its own payload and what
        // has been joined so far is kept.
        if (t.code == kPing) {
            envoyer(kPong, t.octets);
            continue;
        }
        // On this return, octets may still hold the fragments of an unfinished message.
        if (t.code == kFermer || t.code == kPong) return false;
        octets.insert(octets.end(), t.octets.begin(), t.octets.end());
        if (t.fin) return true;
    }
    return false;
}

bool Client::image(plat::web::Image& page, std::string* genres) {
    std::vector<uint8_t> m;
    while (message(m)) {
        // Types are appended, so a string reused across calls keeps the earlier ones.
        if (!m.empty() && genres) *genres += char(m[0]);
        // An empty message also ends here, since appliquer() rejects it. Changes already applied
        // to the page remain.
        if (!appliquer(m, page)) return false;
        if (m == std::vector<uint8_t>{plat::web::kMsgFrame}) return true;
    }
    return false;
}

bool Client::fermeParLeServeur() {
    char c[4096];
    for (;;) {
        const ssize_t r = recv(fd_, c, sizeof c, 0);
        if (r == 0) return true;
        // A reset counts as closed too: TCP can send one when the server closes with unread data.
        // A timeout gives another errno, hence false.
        if (r < 0) return errno == ECONNRESET || errno == EPIPE;
    }
}

} // namespace webtest

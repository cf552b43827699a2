// The browser display's server on libwebsockets: the page over HTTP, the screen and the input
// over one WebSocket, both behind the URL's token; the socket also behind the page's Origin.
#include "platform/web/web_serveur.h"

#include <arpa/inet.h>
#include <libwebsockets.h>
#include <netdb.h>
#include <sys/random.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace plat::web {
namespace {

constexpr size_t kMessageMax = 64 * 1024; // a page's input message is a few bytes
constexpr char kProtocole[] = "vek";

// The library calls plain functions; the object comes back through the context's user pointer,
// which demarrer sets to this.
int rappelHttp(lws* wsi, lws_callback_reasons raison, void* user, void* in, size_t len) {
    auto* s = static_cast<Serveur*>(lws_context_user(lws_get_context(wsi)));
    if (s == nullptr) return lws_callback_http_dummy(wsi, raison, user, in, len);
    return s->rappelHttp(wsi, raison, in, len);
}

int rappelSocket(lws* wsi, lws_callback_reasons raison, void* user, void* in, size_t len) {
    auto* s = static_cast<Serveur*>(lws_context_user(lws_get_context(wsi)));
    if (s == nullptr) return 0;
    return s->rappelSocket(wsi, raison, in, len);
}

// Plain HTTP requests go to the first entry, a WebSocket picks its entry by name, and the null
// entry ends the table. Messages longer than the 4096-byte receive buffer arrive in pieces, which
// rappelSocket joins.
const lws_protocols kProtocoles[] = {
    {"http", rappelHttp, 0, 0, 0, nullptr, 0},
    {kProtocole, rappelSocket, 0, 4096, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

// The same bytes, in a time that does not depend on where they differ.
bool egauxConstant(const std::string& a, const char* b, size_t n) {
    // Only the content is compared in constant time; a wrong length returns at once, and the
    // token's length is fixed anyway.
    if (a.size() != n) return false;
    unsigned char d = 0;
    for (size_t i = 0; i < n; ++i) d |= static_cast<unsigned char>(a[i] ^ b[i]);
    return d == 0;
}

// 16 random bytes as 32 hex digits, for instance 0xA7 as "a7". Empty when the system gives no
// random bytes, which makes demarrer fail rather than run with a weaker token.
std::string jetonAleatoire() {
    unsigned char octets[16];
    size_t lu = 0;
    // getrandom may return fewer bytes than asked, so the loop continues from where it stopped.
    while (lu < sizeof octets) {
        const ssize_t n = getrandom(octets + lu, sizeof octets - lu, 0);
        if (n <= 0) return {};
        lu += size_t(n);
    }
    static const char kHex[] = "0123456789abcdef";
    std::string t;
    for (unsigned char o : octets) {
        t += kHex[o >> 4];
        t += kHex[o & 15];
    }
    return t;
}

// The host's address as digits ("127.0.0.1", "::1"), a name resolved to its first address; empty
// when it has none.
std::string adresseNumerique(const std::string& hote) {
    addrinfo indices{};
    indices.ai_family = AF_UNSPEC;
    indices.ai_socktype = SOCK_STREAM;
    addrinfo* liste = nullptr;
    if (getaddrinfo(hote.c_str(), nullptr, &indices, &liste) != 0 || liste == nullptr) return {};
    char texte[INET6_ADDRSTRLEN] = {};
    const void* a =
        liste->ai_family == AF_INET6
            ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(liste->ai_addr)->sin6_addr)
            : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(liste->ai_addr)->sin_addr);
    // The text is made before the list is freed, since a points into it.
    const bool ok = inet_ntop(liste->ai_family, a, texte, sizeof texte) != nullptr;
    freeaddrinfo(liste);
    return ok ? texte : std::string();
}

// "192.0.2.1" or "[2001:db8::1]", as a Host header names an address.
bool adresseEnChiffres(const std::string& nom) {
    unsigned char a[sizeof(in6_addr)];
    if (nom.size() > 2 && nom.front() == '[' && nom.back() == ']')
        return inet_pton(AF_INET6, nom.substr(1, nom.size() - 2).c_str(), a) == 1;
    return inet_pton(AF_INET, nom.c_str(), a) == 1;
}

// No newline is added, as the library's lines bring their own.
void journal(int niveau, const char* ligne) {
    if (niveau & LLL_ERR) std::fprintf(stderr, "vek web: %s", ligne);
}

} // namespace

// The service thread must be joined before the members it uses go away; destroying a joinable
// std::thread would also end the program.
Serveur::~Serveur() { arreter(); }

// Starts afresh on each call: a running server is stopped first, then the address is checked, and
// the service thread starts last, once page_, jeton_ and url_ are set. The thread reads these
// without the lock, so they must not change while it runs.
bool Serveur::demarrer(const std::string& adresse, std::string page) {
    arreter();
    // The last colon separates the port, so "[::1]:8080" splits into "[::1]" and "8080"; the
    // brackets come off below.
    const size_t deuxPoints = adresse.rfind(':');
    std::string hote = deuxPoints == std::string::npos ? adresse : adresse.substr(0, deuxPoints);
    const std::string port =
        deuxPoints == std::string::npos ? "8080" : adresse.substr(deuxPoints + 1);
    if (hote.size() >= 2 && hote.front() == '[' && hote.back() == ']')
        hote = hote.substr(1, hote.size() - 2);
    char* fin = nullptr;
    const long numero = std::strtol(port.c_str(), &fin, 10);
    // strtol accepts an empty string without complaint, hence the separate test. A number too
    // large for long saturates and fails the range check. Port 0 is accepted.
    if (hote.empty() || port.empty() || *fin != '\0' || numero < 0 || numero > 65535) {
        std::fprintf(stderr, "vek web: bad address '%s' (host:port expected)\n", adresse.c_str());
        return false;
    }
    const std::string ip = adresseNumerique(hote);
    if (ip.empty()) {
        std::fprintf(stderr, "vek web: unknown host in '%s'\n", adresse.c_str());
        return false;
    }
    // Each start draws a new token, so a URL from an earlier start no longer opens the page.
    jeton_ = jetonAleatoire();
    if (jeton_.empty()) {
        std::fprintf(stderr, "vek web: no random source for the access token\n");
        return false;
    }
    page_ = std::move(page);

    lws_set_log_level(LLL_ERR, journal);
    lws_context_creation_info info{};
    // The context creates no virtual host of its own; the one made below carries the address, port
    // and protocols.
    info.options = LWS_SERVER_OPTION_EXPLICIT_VHOSTS;
    info.user = this;
    contexte_ = lws_create_context(&info);
    if (contexte_ == nullptr) {
        std::fprintf(stderr, "vek web: cannot start the server\n");
        return false;
    }
    // The library binds an IPv6 socket to every address unless told the family; an IPv4 address
    // is bound as such, and a wildcard address (all interfaces) only when it is asked for.
    const bool v6 = ip.find(':') != std::string::npos;
    lws_context_creation_info vh{};
    vh.port = int(numero);
    // A null interface means all of them.
    vh.iface = ip == "0.0.0.0" || ip == "::" ? nullptr : ip.c_str();
    if (!v6) vh.options |= LWS_SERVER_OPTION_DISABLE_IPV6;
    vh.protocols = kProtocoles;
    vh.vhost_name = "vek";
    hote_ = lws_create_vhost(contexte_, &vh);
    // The port is read back rather than taken from numero: with port 0 the system chooses one, and
    // the URL must show that choice.
    const int ecoute = hote_ != nullptr ? lws_get_vhost_listen_port(hote_) : 0;
    if (ecoute <= 0) {
        std::fprintf(stderr, "vek web: cannot listen on %s\n", adresse.c_str());
        arreter();
        return false;
    }
    url_ = "http://" + (v6 ? "[" + ip + "]" : ip) + ":" + std::to_string(ecoute) + "/?t=" + jeton_;
    // Cleared before the thread starts, because an earlier arreter may have left it set and servir
    // would return at once.
    arret_ = false;
    service_ = std::thread([this] { servir(); });
    return true;
}

// Body of the service thread. The library's callbacks run inside lws_service, so the two rappel
// methods run on this thread; lws_cancel_service wakes it when another thread has work for it.
void Serveur::servir() {
    while (!arret_) lws_service(contexte_, 0);
}

// Can be called when nothing runs, as demarrer and the destructor do. The flag is set before the
// wake-up, so that the thread sees it when lws_service returns.
void Serveur::arreter() {
    if (service_.joinable()) {
        arret_ = true;
        lws_cancel_service(contexte_);
        service_.join();
    }
    // Destroyed only after the join, as the thread works in this context, and before verrou_ is
    // taken, as closing the socket can call back into rappelSocket, which locks it.
    if (contexte_ != nullptr) lws_context_destroy(contexte_);
    contexte_ = nullptr;
    hote_ = nullptr;
    controle_ = nullptr;
    connecte_ = false;
    std::lock_guard<std::mutex> garde(verrou_);
    sortants_.clear();
    octetsEnAttente_ = 0;
    recus_.clear();
    fermer_ = false;
}

// True means queued, not delivered; vider waits for the writing. The service thread does the
// actual write in rappelSocket.
bool Serveur::envoyer(const std::vector<uint8_t>& message) {
    if (!connecte_) return false;
    // lws_write puts the frame header in front of the payload, so each buffer keeps LWS_PRE free
    // bytes there.
    std::vector<uint8_t> m(LWS_PRE + message.size());
    std::memcpy(m.data() + LWS_PRE, message.data(), message.size());
    {
        std::lock_guard<std::mutex> garde(verrou_);
        // Again under the lock: a page that left meanwhile took its queue with it, and nothing
        // may stay queued for the next page.
        if (!connecte_) return false;
        // Counts the payload without LWS_PRE, the same amount that is subtracted after the write.
        octetsEnAttente_ += message.size();
        sortants_.push_back(std::move(m));
    }
    lws_cancel_service(contexte_); // the service thread asks for a writable socket
    return true;
}

// Payload bytes not yet handed to lws_write. The backend holds back its next frame until this is
// 0.
size_t Serveur::enAttente() {
    std::lock_guard<std::mutex> garde(verrou_);
    return octetsEnAttente_;
}

// Waits until the queue is written, the page leaves or ms have passed; the caller isn't told
// which.
void Serveur::vider(int ms) {
    std::unique_lock<std::mutex> verrou(verrou_);
    change_.wait_for(verrou, std::chrono::milliseconds(ms),
                     [this] { return octetsEnAttente_ == 0 || !connecte_; });
}

// Appends what has arrived to messages and returns whether there was anything. With ms at 0 it
// only looks, without waiting.
bool Serveur::recevoir(int ms, std::deque<std::vector<uint8_t>>& messages) {
    std::unique_lock<std::mutex> verrou(verrou_);
    if (ms > 0)
        change_.wait_for(verrou, std::chrono::milliseconds(ms), [this] { return !recus_.empty(); });
    if (recus_.empty()) return false;
    for (auto& m : recus_) messages.push_back(std::move(m));
    recus_.clear();
    return true;
}

// Messages queued before this call still go out, since the writable callback looks at fermer_ only
// once the queue is empty. The wait for the page to leave lasts at most a second.
void Serveur::fermerPage(const std::string& raison) {
    {
        std::lock_guard<std::mutex> garde(verrou_);
        if (!connecte_) return;
        // A WebSocket close frame holds 125 bytes, two of them for the status code; 120 fits in
        // the 123 that remain.
        raisonFermeture_ = raison.substr(0, 120);
        fermer_ = true;
    }
    lws_cancel_service(contexte_);
    std::unique_lock<std::mutex> verrou(verrou_);
    change_.wait_for(verrou, std::chrono::seconds(1), [this] { return !connecte_; });
}

// A URL without the argument gives null and is refused.
bool Serveur::jetonValide(lws* wsi) const {
    char tampon[128];
    const char* t = lws_get_urlarg_by_name(wsi, "t=", tampon, sizeof tampon);
    return t != nullptr && egauxConstant(jeton_, t, std::strlen(t));
}

// A page of this server: its Origin names the host that the browser asked for, and that host is
// one this server answers as: its own address, localhost for a loopback address, and for a
// server on every interface any address named by its digits. Another name could be anyone's,
// made to lead to this machine.
bool Serveur::origineValide(lws* wsi) const {
    char origine[256], hote[256];
    // A header that is missing or too long for its buffer gives no positive length, and the
    // connection is refused.
    if (lws_hdr_copy(wsi, origine, sizeof origine, WSI_TOKEN_ORIGIN) <= 0) return false;
    if (lws_hdr_copy(wsi, hote, sizeof hote, WSI_TOKEN_HOST) <= 0) return false;
    const std::string attendu = std::string("http://") + hote;
    if (attendu != origine) return false;
    const std::string monHote = url_.substr(7, url_.find('/', 7) - 7);
    if (monHote == hote) return true;
    // Keeps its colon, as ":8080". Searching from the end passes over the colons of an IPv6
    // address.
    const std::string port = monHote.substr(monHote.rfind(':'));
    const std::string demande(hote);
    // The port must match and leave a name before it: "localhost:8080" gives "localhost", while
    // ":8080" alone is refused.
    if (demande.size() <= port.size() ||
        demande.compare(demande.size() - port.size(), port.size(), port) != 0)
        return false;
    const std::string nom = demande.substr(0, demande.size() - port.size());
    // rfind with position 0 tests only the start of the string.
    const bool partout = monHote.rfind("0.0.0.0:", 0) == 0 || monHote.rfind("[::]:", 0) == 0;
    const bool boucle = monHote.rfind("127.", 0) == 0 || monHote.rfind("[::1]", 0) == 0;
    if (nom == "localhost") return boucle || partout;
    return partout && adresseEnChiffres(nom);
}

// Answers in two steps: LWS_CALLBACK_HTTP checks the request and sends the headers, then asks for
// a writable callback, where the body goes out. A nonzero return closes the connection.
int Serveur::rappelHttp(lws* wsi, int raison, void* in, size_t len) {
    switch (raison) {
    case LWS_CALLBACK_HTTP: {
        const char* chemin = static_cast<const char*>(in);
        // The library passes the path without its query, so the token doesn't disturb this
        // comparison.
        const bool existe = chemin != nullptr && std::strcmp(chemin, "/") == 0;
        if (!existe || !jetonValide(wsi)) {
            // Nothing else is served; the page itself only with the token.
            if (lws_return_http_status(wsi, existe ? HTTP_STATUS_FORBIDDEN : HTTP_STATUS_NOT_FOUND,
                                       nullptr))
                return -1;
            return lws_http_transaction_completed(wsi) ? -1 : 0;
        }
        // All the headers must fit in these 1024 bytes; one that doesn't makes its call fail and
        // closes the connection.
        unsigned char tampon[LWS_PRE + 1024];
        unsigned char *debut = tampon + LWS_PRE, *p = debut, *fin = tampon + sizeof tampon - 1;
        if (lws_add_http_common_headers(wsi, HTTP_STATUS_OK, "text/html; charset=utf-8",
                                        page_.size(), &p, fin))
            return 1;
        // The token is part of the page's URL: no-referrer keeps it out of Referer headers, and
        // no-store keeps the page out of caches. The content policy allows the page's inline
        // script and style, and connections only to its own origin.
        const struct {
            const char* nom;
            const char* valeur;
        } kEntetes[] = {
            {"cache-control:", "no-store"},
            {"referrer-policy:", "no-referrer"},
            {"x-content-type-options:", "nosniff"},
            {"x-frame-options:", "DENY"},
            {"content-security-policy:",
             "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
             "connect-src 'self'; img-src data:"},
        };
        for (const auto& e : kEntetes)
            if (lws_add_http_header_by_name(wsi, reinterpret_cast<const unsigned char*>(e.nom),
                                            reinterpret_cast<const unsigned char*>(e.valeur),
                                            int(std::strlen(e.valeur)), &p, fin))
                return 1;
        if (lws_finalize_write_http_header(wsi, debut, &p, fin)) return 1;
        lws_callback_on_writable(wsi);
        return 0;
    }
    // The body is copied to get the LWS_PRE bytes lws_write needs in front, and goes in a single
    // write marked as final.
    case LWS_CALLBACK_HTTP_WRITEABLE: {
        std::vector<unsigned char> corps(LWS_PRE + page_.size());
        std::memcpy(corps.data() + LWS_PRE, page_.data(), page_.size());
        if (lws_write(wsi, corps.data() + LWS_PRE, page_.size(), LWS_WRITE_HTTP_FINAL) !=
            int(page_.size()))
            return 1;
        return lws_http_transaction_completed(wsi) ? -1 : 0;
    }
    default:
        return lws_callback_http_dummy(wsi, static_cast<lws_callback_reasons>(raison), nullptr, in,
                                       len);
    }
}

// Runs on the service thread, which is why controle_ and morceaux_ are used without the lock. The
// queues, the byte count and the closing request are shared with the caller's threads and need
// verrou_.
int Serveur::rappelSocket(lws* wsi, int raison, void* in, size_t len) {
    switch (raison) {
    case LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION:
        // One controlling page at a time; a second one is refused.
        return jetonValide(wsi) && origineValide(wsi) && controle_ == nullptr ? 0 : 1;
    case LWS_CALLBACK_ESTABLISHED:
        controle_ = wsi;
        // Drops a message that the previous page left half received.
        morceaux_.clear();
        connecte_ = true;
        nouvelle_ = true;
        return 0;
    case LWS_CALLBACK_CLOSED:
        if (wsi == controle_) {
            controle_ = nullptr;
            std::lock_guard<std::mutex> garde(verrou_);
            // Changed under the lock so that envoyer's second check can rely on it and a waiter
            // can't miss the notification. vider and fermerPage both stop waiting when the page is
            // gone.
            connecte_ = false;
            sortants_.clear();
            octetsEnAttente_ = 0;
            fermer_ = false;
            change_.notify_all();
        }
        return 0;
    // lws_cancel_service ends up here, on the service thread. Other threads may not call
    // lws_callback_on_writable themselves, so they queue under the lock, wake this thread and
    // leave the request to it.
    case LWS_CALLBACK_EVENT_WAIT_CANCELLED: {
        // Another thread queued a message or asked to close.
        if (controle_ == nullptr) return 0;
        std::lock_guard<std::mutex> garde(verrou_);
        if (!sortants_.empty() || fermer_) lws_callback_on_writable(controle_);
        return 0;
    }
    case LWS_CALLBACK_RECEIVE: {
        if (wsi != controle_) return -1;
        if (lws_is_first_fragment(wsi)) morceaux_.clear();
        if (morceaux_.size() + len > kMessageMax) return -1; // no page sends that much
        const auto* octets = static_cast<const uint8_t*>(in);
        morceaux_.insert(morceaux_.end(), octets, octets + len);
        // The message is complete only when its last frame has come and no payload of that frame
        // is outstanding; either test alone could pass on a partial message.
        if (lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0) {
            // Text frames are dropped: the input messages are binary.
            if (lws_frame_is_binary(wsi)) {
                std::lock_guard<std::mutex> garde(verrou_);
                recus_.push_back(std::move(morceaux_));
                change_.notify_all();
            }
            // Also brings the vector back to a known empty state after the move.
            morceaux_.clear();
        }
        return 0;
    }
    // Writes one message per call, as the library expects one lws_write for each writable
    // callback, and asks for another call while work remains.
    case LWS_CALLBACK_SERVER_WRITEABLE: {
        if (wsi != controle_) return 0;
        std::vector<uint8_t> m;
        bool fermer = false;
        {
            std::lock_guard<std::mutex> garde(verrou_);
            if (!sortants_.empty()) {
                m = std::move(sortants_.front());
                sortants_.pop_front();
            } else {
                fermer = fermer_;
            }
        }
        // A queued buffer has at least its LWS_PRE bytes, so an empty m means that the queue was
        // empty.
        if (!m.empty()) {
            const size_t n = m.size() - LWS_PRE;
            if (lws_write(wsi, m.data() + LWS_PRE, n, LWS_WRITE_BINARY) < int(n)) return -1;
            std::lock_guard<std::mutex> garde(verrou_);
            // Subtracted after the write and not when the message leaves the queue, so that vider
            // doesn't return while it is still being written.
            octetsEnAttente_ -= n;
            if (!sortants_.empty() || fermer_) lws_callback_on_writable(wsi);
            change_.notify_all();
            return 0;
        }
        if (fermer) {
            std::string raison;
            {
                // Copied so that the lock isn't held during the library call.
                std::lock_guard<std::mutex> garde(verrou_);
                raison = raisonFermeture_;
            }
            lws_close_reason(wsi, LWS_CLOSE_STATUS_GOINGAWAY,
                             reinterpret_cast<unsigned char*>(raison.data()), raison.size());
            // Closes the connection; LWS_CALLBACK_CLOSED then clears connecte_ and wakes
            // fermerPage.
            return -1;
        }
        return 0;
    }
    default:
        return 0;
    }
}

} // namespace plat::web

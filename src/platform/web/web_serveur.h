// The browser display's server: one page and one WebSocket on a local address, guarded by a
// random token in the URL and by the Origin of the page. Single-threaded: the connections are
// serviced only inside service(), on the kernel's own thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct lws;
struct lws_context;
struct lws_vhost;

namespace plat::web {

class Serveur {
  public:
    Serveur() = default;
    ~Serveur();
    Serveur(const Serveur&) = delete;
    Serveur& operator=(const Serveur&) = delete;

    // Listens on "host:port" (port 0: any free port) and serves 'page' at "/?t=TOKEN". False with
    // a reason on stderr when it cannot listen.
    bool demarrer(const std::string& adresse, std::string page);
    void arreter();
    // Waits at most 'ms' milliseconds (0: only what is pending) for traffic; the messages that
    // arrived from the controlling page are then in recus().
    void servir(int ms);
    // Queues one binary message for the controlling page; false when no page is connected.
    bool envoyer(const std::vector<uint8_t>& message);
    // Bytes queued for the page and not yet handed to the socket.
    size_t enAttente() const { return octetsEnAttente_; }
    // Services until the queue is handed over, at most 'ms' milliseconds.
    void vider(int ms);
    bool connecte() const { return controle_ != nullptr; }
    // Set once a page has connected; tells a new page from a page that came back.
    unsigned connexions() const { return connexions_; }
    std::deque<std::vector<uint8_t>>& recus() { return recus_; }
    // The address to open in a browser, token included.
    const std::string& url() const { return url_; }
    const std::string& jeton() const { return jeton_; }
    // Sends a closing message (shown by the page) and closes the connection.
    void fermerPage(const std::string& raison);

    // The libwebsockets callbacks (private use).
    int rappelHttp(lws* wsi, int raison, void* in, size_t len);
    int rappelSocket(lws* wsi, int raison, void* in, size_t len);

  private:
    bool jetonValide(lws* wsi) const;
    bool origineValide(lws* wsi) const;

    lws_context* contexte_ = nullptr;
    lws_vhost* hote_ = nullptr;
    std::string page_;
    std::string jeton_;
    std::string url_;
    lws* controle_ = nullptr; // the one page that controls the application
    unsigned connexions_ = 0;
    std::deque<std::vector<uint8_t>> sortants_; // each with LWS_PRE bytes of room in front
    size_t octetsEnAttente_ = 0;
    std::deque<std::vector<uint8_t>> recus_;
    std::vector<uint8_t> morceaux_; // a message arriving in fragments
    std::string raisonFermeture_;
    bool fermer_ = false;
};

} // namespace plat::web

// The browser display's server: one page and one WebSocket on a local address, guarded by a
// random token in the URL and by the Origin of the page. libwebsockets runs on a service thread
// of its own, so that the page loads and reconnects while the application is busy; the kernel's
// side only queues messages and takes what the page sent.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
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

    // From any thread. Queues one binary message for the controlling page; false when none.
    bool envoyer(const std::vector<uint8_t>& message);
    // Bytes queued for the page and not yet handed to the socket.
    size_t enAttente();
    // Waits at most 'ms' milliseconds until the queue is handed over.
    void vider(int ms);
    // Waits at most 'ms' milliseconds (0: not at all) for messages from the page and moves them
    // out; true when there were some.
    bool recevoir(int ms, std::deque<std::vector<uint8_t>>& messages);
    bool connecte() const { return connecte_; }
    // True once after a page connected: it needs a whole frame.
    bool nouvellePage() { return nouvelle_.exchange(false); }
    // Sends a closing message (shown by the page) and closes the connection.
    void fermerPage(const std::string& raison);
    // The address to open in a browser, token included.
    const std::string& url() const { return url_; }

    // The libwebsockets callbacks, on the service thread (private use).
    int rappelHttp(lws* wsi, int raison, void* in, size_t len);
    int rappelSocket(lws* wsi, int raison, void* in, size_t len);

  private:
    bool jetonValide(lws* wsi) const;
    bool origineValide(lws* wsi) const;
    void servir();

    lws_context* contexte_ = nullptr;
    lws_vhost* hote_ = nullptr;
    std::string page_;  // read-only while the service thread runs
    std::string jeton_; // idem
    std::string url_;   // idem
    std::thread service_;
    std::atomic<bool> arret_{false};
    std::atomic<bool> connecte_{false};
    std::atomic<bool> nouvelle_{false};
    lws* controle_ = nullptr;       // service thread only: the one page that controls
    std::vector<uint8_t> morceaux_; // service thread only: a message arriving in fragments

    std::mutex verrou_; // guards what follows
    std::condition_variable change_;
    std::deque<std::vector<uint8_t>> sortants_; // each with LWS_PRE bytes of room in front
    size_t octetsEnAttente_ = 0;
    std::deque<std::vector<uint8_t>> recus_;
    std::string raisonFermeture_;
    bool fermer_ = false;
};

} // namespace plat::web

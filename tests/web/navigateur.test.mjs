// The browser display end to end, in headless Chromium: the page shows exactly what the kernel
// drew, keys reach the application, and the server refuses what does not come from its page.
//   node --test navigateur.test.mjs   (VEK_BUILD: the build folder)
import { test, after } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { PNG } from "pngjs";

const build = process.env.VEK_BUILD;
const chromium = process.env.VEK_CHROMIUM || "/usr/bin/chromium";
const dossiers = [];
after(() => dossiers.forEach((d) => rmSync(d, { recursive: true, force: true })));
function dossier() {
  const d = mkdtempSync(path.join(os.tmpdir(), "vekweb-"));
  dossiers.push(d);
  return d;
}

// Starts a program on the web display and resolves with the URL it prints.
function lancer(programme, args, options = {}) {
  const p = spawn(programme, args, {
    cwd: options.cwd || dossier(),
    env: { ...process.env, VEK_AFFICHAGE: "web", VEK_WEB: "127.0.0.1:0", ...(options.env || {}) },
    stdio: ["pipe", "pipe", "pipe"],
  });
  p.sortie = "";
  p.stdout.on("data", (d) => (p.sortie += d));
  p.fin = new Promise((r) => p.on("exit", (code) => r(code)));
  p.url = new Promise((resoudre, rejeter) => {
    let err = "";
    p.stderr.on("data", (d) => {
      err += d;
      const m = /served at (http:\/\/\S+)/.exec(err);
      if (m) resoudre(m[1]);
    });
    p.on("exit", (code) => rejeter(new Error(`exited ${code} before serving: ${err}`)));
  });
  return p;
}

async function navigateur() {
  const racine = process.getuid && process.getuid() === 0;
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", ...(racine ? ["--no-sandbox"] : [])],
  });
}

async function premiereImage(page) {
  await page.waitForFunction(() => window.vek && window.vek.images > 0, { timeout: 10000 });
}

// A page of the browser on the address, once it shows its first frame.
async function ouvrirPage(b, url) {
  const page = await b.newPage();
  await page.setViewport({ width: 1400, height: 1000 });
  await page.goto(url);
  await premiereImage(page);
  return page;
}

// The canvas's own pixels (at the mode's size), as RGB.
async function pixelsPage(page) {
  const b64 = await page.evaluate(() => {
    const c = document.getElementById("ecran");
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    let s = "";
    for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
    return [c.width, c.height, btoa(s)];
  });
  return { largeur: b64[0], hauteur: b64[1], rgb: Buffer.from(b64[2], "base64") };
}

function pixelsPng(fichier) {
  const png = PNG.sync.read(readFileSync(fichier));
  const rgb = Buffer.alloc(png.width * png.height * 3);
  for (let i = 0, j = 0; i < png.data.length; i += 4, j += 3) png.data.copy(rgb, j, i, i + 3);
  return { largeur: png.width, hauteur: png.height, rgb };
}

// A WebSocket handshake by hand, so that the Origin can be anything.
function poignee(url, origine) {
  const u = new URL(url);
  return new Promise((resoudre) => {
    const s = net.connect(+u.port, u.hostname, () => {
      s.write(`GET /ws${u.search} HTTP/1.1\r\nHost: ${u.host}\r\nUpgrade: websocket\r\n` +
              `Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n` +
              `Sec-WebSocket-Version: 13\r\nSec-WebSocket-Protocol: vek\r\n` +
              (origine ? `Origin: ${origine}\r\n` : "") + "\r\n");
    });
    let recu = "";
    s.on("data", (d) => {
      recu += d.toString("latin1");
      if (recu.includes("\r\n\r\n")) resoudre({ statut: +recu.split(" ")[1], socket: s });
    });
    s.on("close", () => resoudre({ statut: 0, socket: s }));
    s.on("error", () => resoudre({ statut: 0, socket: s }));
  });
}

test("the page shows exactly what the kernel drew, and a key ends the viewer", async () => {
  const voir = path.join(build, "examples/vekvoir");
  const reference = path.join(dossier(), "reference.png");
  const r = spawnSync(voir, ["-o", reference], { cwd: dossier(),
    env: { ...process.env, VEK_AFFICHAGE: "headless" } });
  assert.equal(r.status, 0, String(r.stderr));

  const p = lancer(voir, []);
  const url = await p.url;
  const b = await navigateur();
  try {
    const page = await ouvrirPage(b, url);
    await page.screenshot({ path: path.join(build, "tests/web-viewer.png") });
    const vu = await pixelsPage(page), attendu = pixelsPng(reference);
    assert.deepEqual([vu.largeur, vu.hauteur], [attendu.largeur, attendu.hauteur]);
    assert.ok(vu.rgb.equals(attendu.rgb), "the canvas differs from the headless screenshot");
    // Whole-number scale, crisp: the canvas is shown at a multiple of its size.
    const taille = await page.evaluate(() => {
      const c = document.getElementById("ecran").getBoundingClientRect();
      return [c.width * devicePixelRatio, c.height * devicePixelRatio];
    });
    assert.equal(taille[0] % vu.largeur, 0);
    assert.equal(taille[1] % vu.hauteur, 0);

    await page.keyboard.press("Enter");
    assert.equal(await p.fin, 0);
    await page.waitForFunction(() => window.vek.fin !== null || !window.vek.ouvert, { timeout: 5000 });
    const etat = await page.$eval("#etat", (e) => e.textContent);
    assert.match(etat, /terminée/);
  } finally {
    await b.close();
    p.kill();
  }
});

test("requests without the token, from another origin, or a second page are refused", async () => {
  const p = lancer(path.join(build, "examples/vekvoir"), []);
  const url = await p.url;
  try {
    const u = new URL(url);
    const sans = new URL(url);
    sans.search = "";
    assert.equal((await fetch(sans)).status, 403);
    assert.equal((await fetch(`${u.origin}/?t=${"0".repeat(32)}`)).status, 403);
    assert.equal((await fetch(`${u.origin}/etc/passwd${u.search}`)).status, 404);
    const ok = await fetch(url);
    assert.equal(ok.status, 200);
    assert.match(ok.headers.get("content-security-policy"), /default-src 'none'/);

    assert.notEqual((await poignee(url, "http://evil.example")).statut, 101);
    assert.notEqual((await poignee(url, null)).statut, 101);
    const sansJeton = url.replace(/t=[0-9a-f]+/, "t=");
    assert.notEqual((await poignee(sansJeton, u.origin)).statut, 101);

    // A malformed frame closes that connection; the application goes on serving.
    const bon = await poignee(url, u.origin);
    assert.equal(bon.statut, 101);
    const ferme = new Promise((r) => bon.socket.on("close", r));
    bon.socket.write(Buffer.from([0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff]));
    await ferme;

    // One controlling page: while it is there, a second connection is refused.
    const premier = await poignee(url, u.origin);
    assert.equal(premier.statut, 101);
    assert.notEqual((await poignee(url, u.origin)).statut, 101);
    premier.socket.destroy();
    await new Promise((r) => setTimeout(r, 200));
    assert.equal(p.exitCode, null, "the application ended");
    const apres = await poignee(url, u.origin);
    assert.equal(apres.statut, 101);
    apres.socket.destroy();
  } finally {
    p.kill();
  }
});

async function attendre(condition, ms = 10000) {
  const fin = Date.now() + ms;
  while (!condition()) {
    if (Date.now() > fin) throw new Error("timed out");
    await new Promise((r) => setTimeout(r, 20));
  }
}

// A form driven from the page: text typed in the user's layout reaches the field, Tab ends the
// dialog with the next field, and a click on a button ends it with that button.
const FORMULAIRE = `
window col=478 row=480 width=40 height=9 background=0 current=-1 movable=1 title_flag=1 title="Saisie"
text col=2 row=1 width=8 height=1 fg=0 style=0 label="Nom :"
field col=11 row=1 width=20 height=1 name="NOM" fg=0 style=0 state=0 key="" format="T" flags=0 digits=0 decimals=0 content=""
text col=2 row=3 width=8 height=1 fg=0 style=0 label="Ville :"
field col=11 row=3 width=20 height=1 name="VILLE" fg=0 style=0 state=0 key="" format="T" flags=0 digits=0 decimals=0 content=""
button col=26 row=5 width=10 height=3 name="OK" colours=0 style=3 state=0 key="" label="OK" action=""
`;

test("typed text and a click reach the application's dialog", async () => {
  const d = dossier();
  const source = path.join(d, "saisie.txt");
  (await import("node:fs")).writeFileSync(source, FORMULAIRE);
  const c = spawnSync(path.join(build, "tools/vekpg/vekpg"), ["compile", source, path.join(d, "SAISIE.PG")]);
  assert.equal(c.status, 0, String(c.stderr));
  (await import("node:fs")).writeFileSync(path.join(d, "script.txt"),
    "OUV SAISIE\nDIA\nLEC NOM\nDIA\nFIN\n");
  const p = lancer(path.join(build, "tools/vekcmd/vekcmd"), ["script.txt"], { cwd: d });
  const url = await p.url;
  const b = await navigateur();
  try {
    const page = await ouvrirPage(b, url);
    await attendre(() => p.sortie.includes("> DIA"));
    // The window's origin as "OUV" left it in the exchange block: left column, first content row.
    const [gauche, haut] = /fenetre = (\d+),(\d+)/.exec(p.sortie).slice(1).map(Number);
    // "Léa Noël" as a French keyboard types it: é is its own key (the one of 2), ë the dead
    // diaeresis (the key right of P) then e.
    const cdp = await page.createCDPSession();
    const touche = async (key, code, text, vk) => {
      await cdp.send("Input.dispatchKeyEvent", { type: text ? "keyDown" : "rawKeyDown", key, code,
        text, unmodifiedText: text, windowsVirtualKeyCode: vk });
      await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key, code, windowsVirtualKeyCode: vk });
    };
    await page.keyboard.type("L");
    await touche("é", "Digit2", "é", 50);
    await page.keyboard.type("a No");
    await touche("Dead", "BracketLeft", undefined, 221);
    await touche("ë", "KeyE", "ë", 69);
    await page.keyboard.type("l");
    await page.keyboard.press("Tab");
    await attendre(() => p.sortie.split("> DIA").length === 3);
    await page.screenshot({ path: path.join(build, "tests/web-dialogue.png") });
    // The second dialog: a click in the middle of OK (column 26, row 5, 10 x 3 cells).
    const boite = await (await page.$("#ecran")).boundingBox();
    const [w, h, hc] = await page.evaluate(() => [vek.largeur, vek.hauteur, vek.hauteur / 30]);
    const colonne = gauche + 26 + 5, ligne = haut + 5 + 1;
    await page.mouse.click(boite.x + (colonne * 8 + 4) * boite.width / w,
                           boite.y + (ligne * hc + hc / 2) * boite.height / h);
    assert.equal(await p.fin, 0);
    assert.match(p.sortie, /commande_sortie = "CHA VILLE"/);
    assert.match(p.sortie, /valeur_lue = "Léa Noël"/);
    assert.match(p.sortie, /commande_sortie = "VAL OK"/);
  } finally {
    await b.close();
    p.kill();
  }
});

// The text interlude: what the application prints while it lasts is on the page's text screen,
// and the next command brings the graphics screen back.
test("the text interlude's text screen shows on the page", {
  skip: process.env.VEK_SANS_PYTHON ? "the sanitizer build's kernel cannot be loaded by Python" : false,
}, async () => {
  const d = dossier();
  (await import("node:fs")).writeFileSync(path.join(d, "interlude.py"), [
    "import sys, vek",
    "k = vek.Kernel()",
    "k.cmd('INI')",
    "sys.stdin.readline()",
    "k.cmd('TXT')",
    "print('Bonjour depuis le mode texte')",
    "sys.stdout.flush()",
    "sys.stdin.readline()",
    "k.cmd('REA')",
    "sys.stdin.readline()",
    "k.cmd('FIN')",
  ].join("\n") + "\n");
  const racine = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
  const p = lancer("python3", ["interlude.py"], { cwd: d, env: {
    VEK_NOYAU: path.join(build, "libvek.so"), PYTHONPATH: path.join(racine, "python") } });
  const url = await p.url;
  const b = await navigateur();
  try {
    const page = await b.newPage();
    // The page loads and connects while the application is busy outside the kernel.
    await page.goto(url);
    await page.waitForFunction(() => vek.ouvert, { timeout: 10000 });
    p.stdin.write("\n");
    await attendre(() => p.sortie.includes("Bonjour"));
    // 80 x 25 cells of 8 x 16: the text screen, with the greeting's letters on its rows.
    await page.waitForFunction(() => vek.largeur === 640 && vek.hauteur === 400 &&
      vek.indices.subarray(0, 640 * 16 * 3).some((v) => v === 7), { timeout: 10000 });
    await page.screenshot({ path: path.join(build, "tests/web-interlude.png") });
    p.stdin.write("\n");
    await page.waitForFunction(() => vek.hauteur === 480, { timeout: 10000 });
    p.stdin.write("\n");
    await page.waitForFunction(() => vek.fin !== null, { timeout: 10000 });
    assert.equal(await p.fin, 0);
  } finally {
    await b.close();
    p.kill();
  }
});

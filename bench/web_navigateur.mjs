// The browser display's costs, in headless Chromium on loopback: bytes of the first whole frame of
// the example form, bytes of the frame after one typed character, and the time from a key press
// in the page to the frame that shows it painted (median and spread of 30 presses).
//   node bench/web_navigateur.mjs BUILD_DIR   (after 'npm ci' in tests/web)
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const ici = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(ici, "../tests/web/package.json"));
const puppeteer = (await import(require.resolve("puppeteer-core"))).default;
const build = path.resolve(process.argv[2] || "build/default");
const chromium = process.env.VEK_CHROMIUM || "/usr/bin/chromium";
const dossier = mkdtempSync(path.join(os.tmpdir(), "vekwebbench-"));

function lancer(programme, args) {
  const p = spawn(programme, args, { cwd: dossier, stdio: ["ignore", "pipe", "pipe"],
    env: { ...process.env, VEK_AFFICHAGE: "web", VEK_WEB: "127.0.0.1:0" } });
  p.url = new Promise((ok, non) => {
    let err = "";
    p.stderr.on("data", (d) => { err += d; const m = /served at (http:\/\/\S+)/.exec(err); if (m) ok(m[1]); });
    p.on("exit", (c) => non(new Error(`exited ${c}: ${err}`)));
  });
  return p;
}

const racine = process.getuid && process.getuid() === 0;
const navigateur = await puppeteer.launch({ executablePath: chromium, headless: true,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", ...(racine ? ["--no-sandbox"] : [])] });

// Counts what the page receives and when it paints.
async function ouvrir(url) {
  const page = await navigateur.newPage();
  await page.setViewport({ width: 1400, height: 1000 });
  await page.evaluateOnNewDocument(() => {
    const Origine = WebSocket;
    window.mesure = { octets: 0, peints: [], touches: [] };
    window.addEventListener("keydown", () => window.mesure.touches.push(performance.now()), true);
    window.WebSocket = function (...a) {
      const ws = new Origine(...a);
      ws.addEventListener("message", (e) => {
        window.mesure.octets += e.data.byteLength;
        if (new Uint8Array(e.data)[0] === 0x46) // the frame end: painted by the next task
          setTimeout(() => window.mesure.peints.push(performance.now()), 0);
      });
      return ws;
    };
  });
  await page.goto(url);
  await page.waitForFunction(() => window.vek && window.vek.images > 0, { timeout: 10000 });
  await new Promise((r) => setTimeout(r, 300));
  return page;
}

const resultats = [];
try {
  // Whole frame of the example form (the viewer's screen).
  const voir = lancer(path.join(build, "examples/vekvoir"), []);
  let page = await ouvrir(await voir.url);
  resultats.push(["whole frame of the example form", await page.evaluate(() => mesure.octets), "bytes", "< 40000"]);
  await page.close();
  voir.kill();

  // A form in a dialog: one typed character, and key-to-paint latency.
  writeFileSync(path.join(dossier, "f.txt"),
    'window col=478 row=480 width=60 height=5 background=0 current=-1 movable=1 title_flag=1 title="Saisie"\n' +
    'field col=2 row=1 width=50 height=1 name="NOM" fg=0 style=0 state=0 key="" format="T" flags=0 digits=0 decimals=0 content=""\n');
  spawnSync(path.join(build, "tools/vekpg/vekpg"), ["compile", path.join(dossier, "f.txt"), path.join(dossier, "F.PG")]);
  writeFileSync(path.join(dossier, "s.txt"), "OUV F\nDIA\nFIN\n");
  const app = lancer(path.join(build, "tools/vekcmd/vekcmd"), ["s.txt"]);
  page = await ouvrir(await app.url);
  const delais = [];
  let octetsTouche = 0;
  for (let i = 0; i < 30; ++i) {
    const avant = await page.evaluate(() => mesure.octets);
    await page.keyboard.press(i % 2 ? "KeyB" : "KeyA");
    await page.waitForFunction(() => mesure.peints.some((t) => t > mesure.touches.at(-1)),
                               { timeout: 5000 });
    await new Promise((r) => setTimeout(r, 60)); // the caret's own frames settle
    const [apres, attente] = await page.evaluate(() => {
      const t0 = mesure.touches.at(-1);
      return [mesure.octets, mesure.peints.find((t) => t > t0) - t0];
    });
    delais.push(attente);
    if (i === 0) octetsTouche = apres - avant;
  }
  delais.sort((a, b) => a - b);
  resultats.push(["frame after one typed character", octetsTouche, "bytes", "< 1024"]);
  resultats.push(["key press to painted frame, median", delais[15].toFixed(2), "ms", "< 10"]);
  resultats.push(["key press to painted frame, spread (min..max)",
                  `${delais[0].toFixed(2)}..${delais[29].toFixed(2)}`, "ms", ""]);
  await page.close();
  app.kill();
} finally {
  await navigateur.close();
  rmSync(dossier, { recursive: true, force: true });
}
for (const [mesure, valeur, unite, cible] of resultats)
  console.log(`${mesure.padEnd(48)} ${String(valeur).padStart(14)} ${unite.padEnd(6)} target ${cible}`);

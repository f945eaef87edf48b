// The base map: GET /tiles/{z}/{x}/{y}.png, 256-pixel Web-Mercator PNG tiles
// (XYZ scheme, drawn in WGS-84 as tile servers draw) of the invented
// neighbourhood round the stations (lib/neighbourhood.js), at the zoom levels
// and over the area data/neighbourhood.json gives; anything else is a 404.
//
// tools/tile_painter paints them (--tile-painter PATH or TILE_PAINTER, by
// default build/tools/tile_painter/tile_painter), started with the stand-in
// when named on its command line, else by the first tile asked for. Painted
// tiles are kept on disk (--tile-cache DIR, by default build/standin-tiles)
// in a folder named after the scene, the painter and a few tiles it paints
// first (what it draws depends on the libraries and fonts it loads too), so
// that a changed map or painter paints afresh. Without the painter every tile
// is a 404 that nothing keeps.
//
// Answers carry Cache-Control with a max-age and an ETag of the picture; a
// request whose If-None-Match names it gets a 304.
'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { scene } = require('../lib/neighbourhood');
const { TilePainter } = require('../lib/tile_painter');
const { option } = require('../lib/util');

const root = path.join(__dirname, '..', '..', '..');
const maxAge = 3600;
// Tiles held in memory, the ones served last kept.
const memoryTiles = 512;

const digest = (data) => crypto.createHash('sha256').update(data).digest('hex');

module.exports = (api) => {
  const painterPath = option('--tile-painter') || process.env.TILE_PAINTER
    || path.join(root, 'build', 'tools', 'tile_painter', 'tile_painter');
  const cacheRoot = option('--tile-cache') || path.join(root, 'build', 'standin-tiles');
  const map = scene(api.data);
  const sceneJson = JSON.stringify(map);

  // A tile on disk, whole or not at all; one that cannot be kept is served all the same.
  let written = 0;
  const keep = async (file, png) => {
    const part = `${file}.${process.pid}.${(written += 1)}`;
    try {
      await fs.promises.mkdir(path.dirname(file), { recursive: true });
      await fs.promises.writeFile(part, png);
      await fs.promises.rename(part, file);
    } catch (error) {
      console.warn(`tiles: cannot keep ${file}: ${error.message}`);
    }
  };

  // Tiles of the neighbourhood's middle, one from every few levels. (The
  // tile of a position taken as if it were WGS-84: any tile of the area will do.)
  const [lat, lng] = map.district.at;
  const probes = [map.minZoom, 14, 17, map.maxZoom].map((z) => {
    const n = 2 ** z;
    const y = (1 - Math.asinh(Math.tan((lat * Math.PI) / 180)) / Math.PI) / 2;
    return `${z}/${Math.floor(((lng + 180) / 360) * n)}/${Math.floor(y * n)}`;
  });

  // The painter and the cache folder.
  let ready;
  const setUp = async () => {
    let program;
    try {
      program = await fs.promises.readFile(painterPath);
    } catch {
      throw new Error(`no tile painter at ${painterPath}: build it (scripts/build) for the base map`);
    }
    await fs.promises.mkdir(cacheRoot, { recursive: true });
    const sceneFile = path.join(cacheRoot, `scene-${digest(sceneJson).slice(0, 16)}.json`);
    await fs.promises.writeFile(`${sceneFile}.${process.pid}`, sceneJson);
    await fs.promises.rename(`${sceneFile}.${process.pid}`, sceneFile);
    const painter = new TilePainter(painterPath, sceneFile);
    process.on('exit', () => painter.stop());
    const first = await Promise.all(probes.map((key) => painter.paint(key)));
    const folder = path.join(cacheRoot, digest([sceneJson, digest(program), ...first.map(digest)].join(' ')).slice(0, 16));
    await Promise.all(first.map((png, i) => png.length && keep(path.join(folder, `${probes[i]}.png`), png)));
    return { folder, painter };
  };

  // Named on the command line (as scripts/run does), the painter starts
  // with the stand-in, so that the first map page waits for no start-up.
  const prepare = () => {
    if (!ready) {
      ready = setUp();
      ready.catch((error) => console.warn(`tiles: ${error.message}`));
    }
    return ready;
  };
  if (option('--tile-painter')) prepare().catch(() => {});

  const memory = new Map(); // "z/x/y" → { png, etag } or { png: null } where nothing is painted, oldest first
  const remember = (key, tile) => {
    memory.delete(key);
    memory.set(key, tile);
    if (memory.size > memoryTiles) memory.delete(memory.keys().next().value);
    return tile;
  };

  // { png, etag }, or undefined where nothing is painted.
  async function tileOf(key) {
    const held = memory.get(key);
    if (held) return remember(key, held).png ? held : undefined;
    const { folder, painter } = await prepare();
    const file = path.join(folder, `${key}.png`);
    let png = await fs.promises.readFile(file).catch(() => undefined);
    if (!png) {
      png = await painter.paint(key);
      if (png.length) await keep(file, png);
    }
    if (!png.length) {
      remember(key, { png: null });
      return undefined;
    }
    return remember(key, { png, etag: `"${digest(png).slice(0, 32)}"` });
  }

  const missing = (cache) => ({ status: 404, type: 'text/plain', headers: { 'Cache-Control': cache }, file: 'no tile here' });

  api.getPrefix('/tiles/', async (req) => {
    const match = /^\/tiles\/(\d{1,2})\/(\d{1,7})\/(\d{1,7})\.png$/.exec(req.path);
    if (!match) return missing(`public, max-age=${maxAge}`);
    const [z, x, y] = match.slice(1).map(Number);
    if (z < map.minZoom || z > map.maxZoom || x >= 2 ** z || y >= 2 ** z) return missing(`public, max-age=${maxAge}`);
    let tile;
    try {
      tile = await tileOf(`${z}/${x}/${y}`);
    } catch {
      // The painter is missing or broken: nothing may keep this answer.
      return missing('no-store');
    }
    if (!tile) return missing(`public, max-age=${maxAge}`);
    const headers = { 'Cache-Control': `public, max-age=${maxAge}`, ETag: tile.etag };
    const known = String(req.headers['if-none-match'] || '').split(',').map((tag) => tag.trim().replace(/^W\//, ''));
    if (known.includes(tile.etag) || known.includes('*')) return { status: 304, headers, file: '' };
    return { type: 'image/png', headers: { ...headers, 'Content-Length': tile.png.length }, file: tile.png };
  }, { quiet: true });
};

// Small helpers shared by the route files: form values, times relative to
// start-up, local dates and sample photo addresses.
'use strict';

const now = () => Math.floor(Date.now() / 1000);

// Form fields arrive as text; JSON bodies as numbers and booleans.
const int = (value) => {
  const n = Number(value);
  return value === '' || value === undefined || value === null || !Number.isFinite(n) ? undefined : Math.trunc(n);
};
const bool = (value) => value === true || value === 'true' || value === '1' || value === 1;

// Sample data writes times as seconds relative to start-up: every number
// under a key ending in "Time" or named "timestamp" gets the base added.
function rebase(value, t0) {
  if (Array.isArray(value)) return value.map((v) => rebase(v, t0));
  if (value && typeof value === 'object') {
    const out = {};
    for (const [key, v] of Object.entries(value)) {
      const isTime = (key.endsWith('Time') || key === 'timestamp') && typeof v === 'number';
      out[key] = isTime ? t0 + v : rebase(v, t0);
    }
    return out;
  }
  return value;
}

const clone = (value) => (value === undefined ? undefined : JSON.parse(JSON.stringify(value)));

const pad = (n, width = 2) => String(n).padStart(width, '0');
// yyyy-MM-dd (or yyyyMMdd with sep '') of a local date.
const dayText = (date, sep = '-') => [date.getFullYear(), pad(date.getMonth() + 1), pad(date.getDate())].join(sep);
// "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" as a local Date, undefined when it is neither.
function parseLocal(text) {
  const m = /^(\d{4})-(\d{2})-(\d{2})(?: (\d{2}):(\d{2}):(\d{2}))?$/.exec(String(text || ''));
  if (!m) return undefined;
  const [y, mo, d, h = 0, mi = 0, s = 0] = m.slice(1).map((x) => (x === undefined ? undefined : Number(x)));
  return new Date(y, mo - 1, d, h, mi, s);
}
const epoch = (date) => Math.floor(date.getTime() / 1000);

// Photos must be full http addresses: the app fetches network images only.
const photo = (req, n) => `http://${req.headers.host || '127.0.0.1'}/photos/${n}.svg`;

// "39.9,116.4" as a location, undefined when it is not two numbers.
function latLng(text) {
  const parts = String(text || '').split(',');
  if (parts.length !== 2 || parts.some((p) => p.trim() === '')) return undefined;
  const [lat, lng] = parts.map(Number);
  if (!Number.isFinite(lat) || !Number.isFinite(lng) || Math.abs(lat) > 90 || Math.abs(lng) > 180) return undefined;
  return { lat, lng };
}

// The value after a command-line option ("--name value"), undefined without it.
function option(name) {
  const index = process.argv.indexOf(name);
  return index >= 0 ? process.argv[index + 1] : undefined;
}

module.exports = { now, int, bool, rebase, clone, pad, dayText, parseLocal, epoch, photo, latLng, option };

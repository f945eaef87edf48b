// A long-lived tools/tile_painter child: started on the first tile asked
// for, it paints on threads of its own while the stand-in goes on serving.
// One line a tile goes in ("z/x/y"); "z/x/y N" and N bytes of PNG come back,
// in the order the paintings finish (N = 0: nothing is painted there).
'use strict';

const { spawn } = require('node:child_process');

// A painter that crashes more often than this stays down.
const maxStarts = 3;

class TilePainter {
  // path: the program; scene: the scene file it paints.
  constructor(path, scene, threads = 2) {
    Object.assign(this, { path, scene, threads });
    this.child = undefined;
    this.starts = 0;
    this.pending = new Map(); // "z/x/y" → [{ resolve, reject }]
    this.unavailable = undefined; // why it cannot paint, once it cannot
  }

  // The PNG of a tile (an empty Buffer where nothing is painted); rejects
  // when the painter cannot run.
  paint(key) {
    if (this.unavailable) return Promise.reject(new Error(this.unavailable));
    this.start();
    return new Promise((resolve, reject) => {
      const waiting = this.pending.get(key);
      if (waiting) {
        waiting.push({ resolve, reject });
        return;
      }
      this.pending.set(key, [{ resolve, reject }]);
      this.child.stdin.write(`${key}\n`);
    });
  }

  stop() {
    if (this.child) this.child.kill();
  }

  start() {
    if (this.child) return;
    this.starts += 1;
    const child = spawn(this.path, ['--scene', this.scene, '--threads', String(this.threads)], {
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    this.child = child;
    let buffer = Buffer.alloc(0);
    let head; // { key, size } of the answer being read
    child.stdout.on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (;;) {
        if (!head) {
          const end = buffer.indexOf(10);
          if (end < 0) return;
          const [key, size] = buffer.subarray(0, end).toString('latin1').split(' ');
          head = { key, size: Number(size) };
          buffer = buffer.subarray(end + 1);
        }
        if (buffer.length < head.size) return;
        const png = Buffer.from(buffer.subarray(0, head.size));
        buffer = buffer.subarray(head.size);
        for (const { resolve } of this.pending.get(head.key) || []) resolve(png);
        this.pending.delete(head.key);
        head = undefined;
      }
    });
    child.stderr.on('data', (chunk) => process.stderr.write(`tile painter: ${chunk}`));
    child.stdin.on('error', () => {}); // the exit below says what went wrong
    const fail = (why) => {
      if (this.child !== child) return;
      this.child = undefined;
      if (this.starts >= maxStarts || why.startsWith('cannot start')) this.unavailable = why;
      for (const waiting of this.pending.values()) waiting.forEach(({ reject }) => reject(new Error(why)));
      this.pending.clear();
    };
    child.on('error', (error) => fail(`cannot start ${this.path}: ${error.message}`));
    child.on('exit', (code, signal) => fail(`the painter ended (${signal || code})`));
  }
}

module.exports = { TilePainter };

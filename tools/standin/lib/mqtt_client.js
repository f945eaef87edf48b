// A small MQTT 3.1.1 client for the stand-in's own login on its broker: it
// publishes at QoS 0 or 1 (the promise settles on the broker's PUBACK) and
// can subscribe. Enough for a server that stops vehicles; nothing more.
'use strict';

const net = require('net');
const { EventEmitter } = require('events');

const CONNECT = 1;
const CONNACK = 2;
const PUBLISH = 3;
const PUBACK = 4;
const SUBSCRIBE = 8;
const SUBACK = 9;
const PINGREQ = 12;
const DISCONNECT = 14;

function remainingLength(length) {
  const bytes = [];
  do {
    let byte = length % 128;
    length = Math.floor(length / 128);
    if (length > 0) byte |= 0x80;
    bytes.push(byte);
  } while (length > 0);
  return Buffer.from(bytes);
}

const text = (value) => {
  const bytes = Buffer.from(value, 'utf8');
  const length = Buffer.alloc(2);
  length.writeUInt16BE(bytes.length);
  return Buffer.concat([length, bytes]);
};
const packet = (type, flags, body) => Buffer.concat([Buffer.from([(type << 4) | flags]), remainingLength(body.length), body]);
const id16 = (id) => {
  const bytes = Buffer.alloc(2);
  bytes.writeUInt16BE(id);
  return bytes;
};

class MqttClient extends EventEmitter {
  // Resolves once the broker accepted the login.
  static connect({ host = '127.0.0.1', port, clientId, username, password, keepAliveSeconds = 30 }) {
    return new Promise((resolve, reject) => {
      const client = new MqttClient();
      const socket = net.connect(port, host);
      client.socket = socket;
      socket.setNoDelay(true);
      socket.once('error', reject);
      socket.once('connect', () => {
        let flags = 0x02; // clean session
        const payload = [text(clientId)];
        if (username !== undefined) { flags |= 0x80; payload.push(text(username)); }
        if (password !== undefined) { flags |= 0x40; payload.push(text(password)); }
        const keepAlive = Buffer.alloc(2);
        keepAlive.writeUInt16BE(keepAliveSeconds);
        socket.write(packet(CONNECT, 0, Buffer.concat([text('MQTT'), Buffer.from([4, flags]), keepAlive, ...payload])));
      });
      client.once('connack', (code) => {
        if (code !== 0) {
          socket.destroy();
          reject(new Error(`the broker refused the login (${code})`));
          return;
        }
        socket.removeListener('error', reject);
        socket.on('error', (error) => client.emit('error', error));
        client.pinger = setInterval(() => socket.write(Buffer.from([PINGREQ << 4, 0])), keepAliveSeconds * 500);
        client.pinger.unref();
        resolve(client);
      });
      socket.on('data', (chunk) => client.read(chunk));
      socket.on('close', () => {
        clearInterval(client.pinger);
        client.closed = true;
        for (const { reject: fail } of client.waiting.values()) fail(new Error('the broker connection closed'));
        client.waiting.clear();
        client.emit('close');
      });
    });
  }

  constructor() {
    super();
    this.buffer = Buffer.alloc(0);
    this.nextId = 1;
    this.waiting = new Map(); // packet id -> { resolve, reject }
    this.closed = false;
  }

  publish(topic, payload, qos = 1) {
    if (this.closed) return Promise.reject(new Error('the broker connection closed'));
    const body = [text(topic)];
    let id;
    if (qos > 0) {
      id = this.takeId();
      body.push(id16(id));
    }
    body.push(Buffer.from(payload));
    this.socket.write(packet(PUBLISH, qos << 1, Buffer.concat(body)));
    return qos > 0 ? this.await(id) : Promise.resolve();
  }

  subscribe(topic, qos = 0) {
    if (this.closed) return Promise.reject(new Error('the broker connection closed'));
    const id = this.takeId();
    this.socket.write(packet(SUBSCRIBE, 0x02, Buffer.concat([id16(id), text(topic), Buffer.from([qos])])));
    return this.await(id);
  }

  end() {
    if (this.closed) return;
    this.socket.end(Buffer.from([DISCONNECT << 4, 0]));
  }

  takeId() {
    const id = this.nextId;
    this.nextId = this.nextId % 0xffff + 1;
    return id;
  }

  await(id) {
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }

  settle(id) {
    const entry = this.waiting.get(id);
    if (!entry) return;
    this.waiting.delete(id);
    entry.resolve();
  }

  read(chunk) {
    this.buffer = Buffer.concat([this.buffer, chunk]);
    for (;;) {
      let length = 0;
      let multiplier = 1;
      let offset = 1;
      let complete = false;
      while (offset < this.buffer.length && offset <= 4) {
        const byte = this.buffer[offset++];
        length += (byte & 0x7f) * multiplier;
        multiplier *= 128;
        if (!(byte & 0x80)) { complete = true; break; }
      }
      if (!complete || this.buffer.length < offset + length) return;
      const type = this.buffer[0] >> 4;
      const flags = this.buffer[0] & 0x0f;
      const body = this.buffer.subarray(offset, offset + length);
      this.buffer = this.buffer.subarray(offset + length);
      this.handle(type, flags, body);
    }
  }

  handle(type, flags, body) {
    switch (type) {
      case CONNACK: this.emit('connack', body[1]); break;
      case PUBACK: this.settle(body.readUInt16BE(0)); break;
      case SUBACK: this.settle(body.readUInt16BE(0)); break;
      case PUBLISH: {
        const topicLength = body.readUInt16BE(0);
        const topic = body.subarray(2, 2 + topicLength).toString('utf8');
        const qos = (flags >> 1) & 3;
        let at = 2 + topicLength;
        if (qos > 0) {
          const id = body.readUInt16BE(at);
          at += 2;
          // QoS 1 is acknowledged; the stand-in subscribes at QoS 0 or 1 only.
          if (qos === 1) this.socket.write(packet(PUBACK, 0, id16(id)));
        }
        this.emit('message', topic, body.subarray(at));
        break;
      }
      default: break;
    }
  }
}

module.exports = { MqttClient };

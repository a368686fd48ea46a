// Loaded with `node -r` before the Signal K server: every TCP, HTTP and UDP socket it opens
// without naming an address listens on 127.0.0.1 instead of on every interface, since the
// server has no setting of its own for the address it binds.
'use strict';
const net = require('net');
const dgram = require('dgram');

const LOOPBACK = '127.0.0.1';

function isPort(value) {
  return typeof value === 'number' || (typeof value === 'string' && /^\d+$/.test(value));
}

// listen(port[, host][, backlog][, callback]) and listen(options[, callback]).
const listen = net.Server.prototype.listen;
net.Server.prototype.listen = function (...args) {
  if (isPort(args[0]) && typeof args[1] !== 'string') {
    args.splice(1, 0, LOOPBACK);
  } else if (args[0] && typeof args[0] === 'object' && 'port' in args[0] &&
             args[0].host === undefined) {
    args[0] = { ...args[0], host: LOOPBACK };
  } else if (args.length === 0 || typeof args[0] === 'function') {
    args.unshift(0, LOOPBACK);
  }
  return listen.apply(this, args);
};

// bind([port][, address][, callback]) and bind(options[, callback]).
const bind = dgram.Socket.prototype.bind;
dgram.Socket.prototype.bind = function (...args) {
  if (isPort(args[0]) && typeof args[1] !== 'string') {
    args.splice(1, 0, LOOPBACK);
  } else if (args[0] && typeof args[0] === 'object' && args[0].fd === undefined &&
             args[0].address === undefined) {
    args[0] = { ...args[0], address: LOOPBACK };
  } else if (args.length === 0 || typeof args[0] === 'function') {
    args.unshift(0, LOOPBACK);
  }
  return bind.apply(this, args);
};

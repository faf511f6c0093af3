// The studio's dashboard: reads the collector's JSON with the read token (kept for this tab only) and draws
// the per-stage funnel, the stop points, the days and each stage with its failed landings.
"use strict";

const tokenKey = "velmora-collector-token";
const colours = { clear: "#5a9e3a", failure: "#c8463c", quit: "#e0a030", start: "#4a6fa5", installs: "#7a4a22" };

function status(text) { document.getElementById("status").textContent = text; }

async function read(path) {
  const token = sessionStorage.getItem(tokenKey);
  const res = await fetch(path, { headers: { Authorization: "Bearer " + token } });
  if (res.status === 401 || res.status === 403) {
    sessionStorage.removeItem(tokenKey);
    throw new Error((await res.json()).error || "not allowed");
  }
  if (!res.ok) throw new Error(path + ": " + res.status);
  return res.json();
}

const label = (s) => `${s.area}-${s.stage}`;
const fixed = (v, digits = 1) => (v === null || v === undefined ? "–" : Number(v).toFixed(digits));

function funnelChart(stages) {
  new Chart(document.getElementById("funnel"), {
    type: "bar",
    data: {
      labels: stages.map(label),
      datasets: [
        { type: "line", label: "Starts", data: stages.map((s) => s.starts), borderColor: colours.start,
          backgroundColor: colours.start, tension: 0.2 },
        { label: "Clears", data: stages.map((s) => s.clears), backgroundColor: colours.clear, stack: "end" },
        { label: "Failures", data: stages.map((s) => s.failures), backgroundColor: colours.failure, stack: "end" },
        { label: "Quits", data: stages.map((s) => s.quits), backgroundColor: colours.quit, stack: "end" },
      ],
    },
    options: { maintainAspectRatio: false, animation: false, scales: { x: { stacked: true, title: { display: true, text: "area-stage" } }, y: { stacked: true, beginAtZero: true } } },
  });
}

function stopsChart(stages) {
  new Chart(document.getElementById("stops"), {
    type: "bar",
    data: { labels: stages.map(label), datasets: [{ label: "Players who stopped", data: stages.map((s) => s.stoppedHere), backgroundColor: colours.failure }] },
    options: { maintainAspectRatio: false, animation: false, plugins: { legend: { display: false } }, scales: { y: { beginAtZero: true } } },
  });
}

function daysChart(days) {
  const line = (key, name, colour) => ({ label: name, data: days.map((d) => d[key]), borderColor: colour, backgroundColor: colour, tension: 0.2 });
  new Chart(document.getElementById("days"), {
    type: "line",
    data: { labels: days.map((d) => d.day), datasets: [line("attempts", "Attempts", colours.start), line("clears", "Clears", colours.clear), line("failures", "Failures", colours.failure), line("quits", "Quits", colours.quit), line("installs", "Players", colours.installs)] },
    options: { maintainAspectRatio: false, animation: false, scales: { y: { beginAtZero: true } } },
  });
}

function table(stages) {
  const body = document.querySelector("#stages tbody");
  for (const s of stages) {
    const ended = s.clears + s.failures + s.quits;
    const row = [label(s), s.starts, s.clears, s.failures, s.quits,
      `${s.quitBy.title} / ${s.quitBy.stages} / ${s.quitBy.retry} / ${s.quitBy.closed}`,
      ended ? `${Math.round((100 * s.clears) / ended)} %` : "–", fixed(s.retriesBeforeFirstClear),
      fixed(s.launchesPerClear), fixed(s.secondsPerClear), fixed(s.starsPerClear, 2), s.stoppedHere];
    const tr = document.createElement("tr");
    for (const cell of row) {
      const td = document.createElement("td");
      td.textContent = String(cell);
      tr.appendChild(td);
    }
    body.appendChild(tr);
  }
}

// The stage in world units fitted into the canvas, y up, then the landings as a heat map.
function drawStage(stage, landings) {
  const canvas = document.getElementById("map");
  const g = canvas.getContext("2d");
  g.setTransform(1, 0, 0, 1, 0, 0);
  g.clearRect(0, 0, canvas.width, canvas.height);
  const lim = stage.limits || { left: -10, right: 10, up: 10, down: -5 };
  const left = lim.left - 2, right = lim.right + 2, top = lim.up + 1, bottom = lim.down - 3;
  const scale = Math.min(canvas.width / (right - left), canvas.height / (top - bottom));
  const sx = (x) => (x - left) * scale, sy = (y) => canvas.height - (y - bottom) * scale;
  for (const shape of stage.shapes) {
    g.beginPath();
    shape.points.forEach(([x, y], i) => (i ? g.lineTo(sx(x), sy(y)) : g.moveTo(sx(x), sy(y))));
    g.closePath();
    g.fillStyle = shape.color === "#FFFFFF" ? "#9a8c80" : shape.color;
    g.fill();
    g.strokeStyle = "#4e403888";
    g.stroke();
  }
  const dot = (p, colour, r) => { if (!p) return; g.beginPath(); g.arc(sx(p[0]), sy(p[1]), r, 0, 2 * Math.PI); g.fillStyle = colour; g.fill(); };
  for (const a of stage.apples) dot(a, "#d9342b", 6);
  if (stage.finish) { g.fillStyle = "#ffffff"; g.fillRect(sx(stage.finish[0]) - 2, sy(stage.finish[1] + 6), 4, 6 * scale); }
  dot(stage.goal, "#5b3a1e", 8);
  dot(stage.start, "#ffffff", 7);
  const most = Math.max(1, ...landings.map((l) => l[2]));
  for (const [x, y, n] of landings) {
    const r = Math.max(6, 0.9 * scale);
    const glow = g.createRadialGradient(sx(x), sy(y), 0, sx(x), sy(y), r);
    glow.addColorStop(0, `rgba(200, 20, 20, ${0.25 + 0.75 * (n / most)})`);
    glow.addColorStop(1, "rgba(200, 20, 20, 0)");
    g.fillStyle = glow;
    g.fillRect(sx(x) - r, sy(y) - r, 2 * r, 2 * r);
  }
  g.fillStyle = "#3b2a1a";
  g.font = "14px system-ui";
  g.fillText(`${stage.name}: ${landings.reduce((t, l) => t + l[2], 0)} failed attempts`, 10, 20);
}

async function board() {
  status("Loading…");
  const [{ stages }, { days }, geometry] = await Promise.all([read("/v1/stages"), read("/v1/days"), read("/v1/geometry")]);
  document.getElementById("login").hidden = true;
  document.getElementById("board").hidden = false;
  funnelChart(stages);
  stopsChart(stages);
  daysChart(days);
  table(stages);
  const pick = document.getElementById("stagePick");
  for (const s of geometry.stages) pick.add(new Option(`stage ${label(s)} (${s.name})`, `${s.area}:${s.stage}`));
  const show = async () => {
    const [area, number] = pick.value.split(":").map(Number);
    const stage = geometry.stages.find((s) => s.area === area && s.stage === number);
    const { failedLandings } = await read(`/v1/landings?area=${area}&stage=${number}`);
    drawStage(stage, failedLandings);
  };
  pick.addEventListener("change", show);
  // The stage with the most failures first: that is where a designer looks.
  const worst = [...stages].sort((a, b) => b.failures - a.failures)[0];
  if (worst) pick.value = `${worst.area}:${worst.stage}`;
  if (geometry.stages.length) await show();
  const total = stages.reduce((t, s) => t + s.starts, 0);
  status(`${total} attempts started on ${stages.length} stages`);
}

function start() {
  const login = document.getElementById("login");
  const token = new URLSearchParams(location.hash.slice(1)).get("token");
  if (token) { sessionStorage.setItem(tokenKey, token); history.replaceState(null, "", location.pathname); }
  const open = () => board().catch((e) => { status(e.message); login.hidden = false; });
  login.addEventListener("submit", (e) => {
    e.preventDefault();
    sessionStorage.setItem(tokenKey, document.getElementById("token").value);
    open();
  });
  if (sessionStorage.getItem(tokenKey)) open();
  else { login.hidden = false; status("Give the read token to open the dashboard."); }
}

start();

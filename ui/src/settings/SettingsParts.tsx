import { Info } from 'lucide-react';
import type { ReactNode } from 'react';

/** The muted paragraph with an info icon that starts each section. */
export function InfoBox({ children }: { children: ReactNode }) {
  return (
    <div className="flex gap-2.5 rounded-lg border border-line bg-subtle px-3 py-2.5">
      <Info size={15} className="mt-0.5 shrink-0 text-faint" aria-hidden />
      <p className="text-[12.5px] leading-relaxed text-muted">{children}</p>
    </div>
  );
}

/** A titled group of settings rows. */
export function SettingsGroup({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="mt-6">
      <h3 className="mb-1 text-[11px] font-semibold tracking-wide text-faint uppercase">{title}</h3>
      <div className="divide-y divide-line border-t border-line">{children}</div>
    </section>
  );
}

interface SettingRowProps {
  label: string;
  description?: string;
  /** The id of the control the label names. */
  htmlFor?: string;
  children: ReactNode;
}

/** A label and its description on the left, the control on the right. */
export function SettingRow({ label, description, htmlFor, children }: SettingRowProps) {
  return (
    <div className="flex items-center gap-6 py-3">
      <div className="min-w-0 flex-1">
        <label htmlFor={htmlFor} className="block text-[13px] font-medium text-fg">
          {label}
        </label>
        {description && <p className="mt-0.5 text-xs text-muted">{description}</p>}
      </div>
      <div className="shrink-0">{children}</div>
    </div>
  );
}

export const selectClass =
  'h-7 min-w-36 rounded-md border border-line bg-app px-2 text-[13px] text-fg disabled:opacity-50';
export const buttonClass =
  'inline-flex h-7 items-center gap-1.5 rounded-md border border-line bg-app px-2.5 text-[13px] text-fg hover:bg-hover disabled:opacity-50 disabled:hover:bg-app';
